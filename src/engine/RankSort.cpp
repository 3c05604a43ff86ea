/*
 * Sorts keys with their companions in place by gapped insertion.
 */
#include "engine/RankSort.h"

namespace tessarium {

void RankSort(int* v, int* k, int n) {
    int gap = 1;
    do {
        gap = 3 * gap + 1;
    } while (gap <= n);
    do {
        // For n = 10 the gaps run 4, then 1.
        gap /= 3;
        for (int i = gap + 1; i <= n; ++i) {
            int x = v[i];
            int y = k[i];
            int j = i;
            while (v[j - gap] > x) {
                v[j] = v[j - gap];
                k[j] = k[j - gap];
                j -= gap;
                // Stops before v[j - gap] would leave entries 1..n.
                if (j <= gap) break;
            }
            v[j] = x;
            k[j] = y;
        }
    } while (gap != 1);
}

}  // namespace tessarium
