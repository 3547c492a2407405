// Allocation failure on request, for the code paths that allocate with new (std::nothrow):
// the test program replaces that operator, and it fails the calling thread's next
// allocation once armed. Every other allocation, and every one when unarmed, is served
// as usual.
#pragma once

// The calling thread's next new (std::nothrow) gives null.
void FailNextNothrowAllocation();
