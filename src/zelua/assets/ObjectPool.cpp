/*
 * Pools list themselves here while they live, so ResetPools reaches each one.
 */
#include "zelua/assets/ObjectPool.h"

#include <algorithm>
#include <vector>

namespace AssetBundles {

namespace {

std::vector<PoolBase*>& Pools() {
    // Built on first use, so static pools can register in any initialisation order.
    static std::vector<PoolBase*> pools;
    return pools;
}

}  // namespace

PoolBase::PoolBase() { Pools().push_back(this); }

PoolBase::~PoolBase() { std::erase(Pools(), this); }

void ResetPools() {
    for (PoolBase* pool : Pools()) pool->Reset();
}

}  // namespace AssetBundles
