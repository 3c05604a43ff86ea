#pragma once
#include <vector>

namespace tessarium {

// The engine's shared rank sort: a Shell sort with the gaps 1, 4, 13, 40, ... over the 1-based arrays
// v[1..n] and k[1..n] (entry 0 unused), ordering v ascending and moving k along with it. Elements move back
// only past strictly larger values, so equal values keep their order within a gap chain; with n <= 4 only
// gap 1 runs and ties keep their original order. Every tie among colours, stones and library pictures is
// decided by exactly this procedure, so it must not be replaced by a library sort.
void RankSort(int* v, int* k, int n);

inline void RankSort(std::vector<int>& v, std::vector<int>& k, int n) { RankSort(v.data(), k.data(), n); }

}  // namespace tessarium
