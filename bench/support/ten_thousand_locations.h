// The store of the persistence benchmarks: 100 categories of 100 distinct locations of
// 40 characters each, 10,000 in all.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kCategories = 100;
inline constexpr size_t kLocationsPerCategory = 100;

std::string CategoryName(size_t category);
std::string LocationText(size_t category, size_t location);

// Puts the 10,000 locations into the (empty) store.
void FillStoreWithTenThousandLocations();
// How many locations the store holds, in all its categories.
size_t StoredLocationCount();
// Empties the store.
void EmptyStore();
// Saves the store into the registry, and loads it from there, as a process's cycle ends
// and starts: under the shared-state lock.
void SaveStore();
void LoadStore();
