// A child's side of a TestPipe end that the test passed to it by number (test_child.h).
#pragma once

// Writes one byte to the end; false when it could not.
bool SendByte(int end);
// Reads from the end until every writer has closed it.
void WaitUntilClosed(int end);
