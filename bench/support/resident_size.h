// The bytes of the process's memory that are resident now.
#pragma once

#include <cstddef>

size_t ResidentBytes();
