// The world's peds by handle (PedTable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "standin/entities.h"

namespace standin {

// The world's peds by handle, in handle order (as worldGetAllPeds lists
// them): an ordered map, used as one, with a flat index of the same peds
// beside it, so that finding a ped by its handle is a probe or two into one
// array rather than a walk down the tree. Every change goes through the
// table, which keeps the index in step.
class PedTable {
    using Map = std::map<std::int32_t, PedState>;

  public:
    using key_type = Map::key_type;
    using mapped_type = Map::mapped_type;
    using value_type = Map::value_type;
    using size_type = Map::size_type;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    PedTable() = default;
    PedTable(const PedTable& other) : map_(other.map_) { reindex(); }
    PedTable& operator=(const PedTable& other) {
        map_ = other.map_;
        reindex();
        return *this;
    }
    // A moved map keeps its nodes, so the index stays right; the table
    // moved from is left empty.
    PedTable(PedTable&& other) noexcept
        : map_(std::move(other.map_)), index_(std::move(other.index_)), shift_(other.shift_) {
        other.clear();
    }
    PedTable& operator=(PedTable&& other) noexcept {
        map_ = std::move(other.map_);
        index_ = std::move(other.index_);
        shift_ = other.shift_;
        other.clear();
        return *this;
    }

    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    size_type size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    size_type count(std::int32_t handle) const { return get(handle) != nullptr ? 1 : 0; }
    iterator find(std::int32_t handle) { return map_.find(handle); }
    const_iterator find(std::int32_t handle) const { return map_.find(handle); }
    PedState& at(std::int32_t handle) { return map_.at(handle); }
    const PedState& at(std::int32_t handle) const { return map_.at(handle); }
    // The ped with this handle, made (default) when there is none.
    PedState& operator[](std::int32_t handle);
    size_type erase(std::int32_t handle);
    iterator erase(const_iterator position);
    void clear();

    // Every ped with its handle, in no particular order: a walk cheaper than
    // the map's, for those that sort what little they keep.
    template <class Visit> void forEachUnordered(Visit&& visit) const {
        for (const Entry& entry : index_) {
            if (entry.ped != nullptr)
                visit(entry.handle, static_cast<const PedState&>(*entry.ped));
        }
    }

    // nullptr for a handle the table does not hold.
    PedState* get(std::int32_t handle) { return const_cast<PedState*>(std::as_const(*this).get(handle)); }
    const PedState* get(std::int32_t handle) const {
        if (index_.empty())
            return nullptr;
        for (std::size_t at = place(handle);; at = (at + 1) & (index_.size() - 1)) {
            const Entry& entry = index_[at];
            if (entry.ped == nullptr || entry.handle == handle)
                return entry.ped;
        }
    }

  private:
    struct Entry {
        std::int32_t handle = 0;
        PedState* ped = nullptr; // nullptr: an empty place
    };
    std::size_t place(std::int32_t handle) const {
        return (static_cast<std::uint32_t>(handle) * 0x9E3779B1u) >> shift_;
    }
    void insert(std::int32_t handle, PedState* ped);
    void reindex();

    Map map_;
    std::vector<Entry> index_; // a power of two in size, never more than half full
    unsigned shift_ = 32;
};

} // namespace standin
