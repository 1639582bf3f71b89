#pragma once
// The project's clips by id, in byte order of the ids, as a std::map is used: find, at, [], emplace,
// insert_or_assign, erase, in-order iteration with pair<const std::string, Clip> entries.
//
// It is held in chunks of a few hundred entries, each chunk shared between copies of the map and
// copied on its first change, so a copy of a project of any size costs a pointer per chunk and two
// copies compare a chunk they still share at once. An edit then costs the chunks it touches.
//
// The rules follow SharedValue's. Reading (every const member, count, contains) never copies. Any
// non-const access that can hand out a mutable entry (edit_all, find, at, [], the inserts, erase) first
// gives the map its own copy of that chunk and lends it: until end_edits(), a copy of the map copies a
// lent chunk instead of sharing it, so an iterator or reference handed out stays good and never reaches
// another map. Chunks are split and joined only in end_edits(), when no iterator is held, so until then
// inserts and erases keep every other iterator good, as a std::map's do. A chunk replaced by its copy is
// kept until end_edits(), so an entry read through a const path before the copy stays readable (it may
// show the value from before the change, as a record read before SharedValue::edit does).
//
// begin() and end() are const even on a non-const map; a walk that changes clips uses edit_all(), which
// copies each chunk it enters that another map shares.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <unordered_set>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/clip.hpp"

namespace core {

class ClipMap {
    using Map = std::map<std::string, Clip, std::less<>>;
    struct Chunk {
        Chunk() = default;
        // Entries made in key order, so a walk of the copy reads memory in order.
        Chunk(const Chunk& other)
            : kinds(other.kinds), links(other.links), tracks(other.tracks), counted(other.counted) {
            // Each entry's copy counts its record once more: the records are asked for first, so the
            // counts are not waited on one by one.
            for (const value_type& e : other.map) e.second.prefetch();
            for (const value_type& e : other.map) map.emplace_hint(map.end(), e);
        }
        Chunk& operator=(const Chunk&) = delete;
        Map map;
        // Clips of each kind, counted when the chunk's edits ended; a chunk lent since is walked instead.
        std::array<std::uint32_t, std::variant_size_v<Clip::Variant>> kinds{};
        // The hashes of the chunk's link ids, sorted, without repeats; counted with the kinds.
        std::vector<std::uint64_t> links;
        // The hashes of the track ids its clips name, sorted, without repeats; counted with the kinds.
        std::vector<std::uint64_t> tracks;
        bool counted = false;
        // Counts the kinds and links of the entries the chunk holds.
        void count();
    };

public:
    // An iterator's chunk at the end.
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    using key_type = std::string;
    using mapped_type = Clip;
    using value_type = std::pair<const std::string, Clip>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;

    // Entries a chunk is cut to when the map is rebalanced.
    static constexpr std::size_t chunk_entries = 256;

    template <bool Const>
    class Iter {
        friend class ClipMap;
        template <bool>
        friend class Iter;
        using Owner = std::conditional_t<Const, const ClipMap, ClipMap>;
        using Inner = std::conditional_t<Const, Map::const_iterator, Map::iterator>;
        using InnerMap = std::conditional_t<Const, const Map, Map>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using iterator_concept = std::bidirectional_iterator_tag;
        using value_type = ClipMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iter() = default;
        // A mutable iterator reads as a const one.
        template <bool C = Const>
        requires C Iter(const Iter<false>& other)  // NOLINT(google-explicit-constructor)
            : owner_(other.owner_), chunk_(other.chunk_), map_(other.map_), it_(other.it_) {}

        reference operator*() const { return *it_; }
        pointer operator->() const { return &*it_; }
        Iter& operator++() {
            ++it_;
            if (it_ == map_->end()) enter_from(chunk_ + 1);
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++*this;
            return old;
        }
        Iter& operator--() {
            if (chunk_ != none && it_ != map_->begin()) {
                --it_;
                return *this;
            }
            std::size_t k = chunk_ == none ? owner_->chunks_.size() : chunk_;
            while (k > 0) {
                --k;
                if (owner_->chunks_[k]->map.empty()) continue;
                enter(k);
                it_ = std::prev(map_->end());
                return *this;
            }
            return *this;  // before the first entry, as a std::map's begin() - 1 is: not to be used
        }
        Iter operator--(int) {
            Iter old = *this;
            --*this;
            return old;
        }
        friend bool operator==(const Iter& a, const Iter& b) {
            return a.chunk_ == b.chunk_ && (a.chunk_ == none || a.it_ == b.it_);
        }

    private:
        Iter(Owner* owner, std::size_t chunk, InnerMap* map, Inner it)
            : owner_(owner), chunk_(chunk), map_(map), it_(it) {}
        // Stands on the first entry of chunk k or the first non-empty one after it, else at the end.
        void enter_from(std::size_t k) {
            for (; k < owner_->chunks_.size(); ++k) {
                if (owner_->chunks_[k]->map.empty()) continue;
                enter(k);
                it_ = map_->begin();
                return;
            }
            chunk_ = none;
            map_ = nullptr;
            it_ = Inner{};
        }
        void enter(std::size_t k) {
            chunk_ = k;
            if constexpr (Const) map_ = &owner_->chunks_[k]->map;
            else map_ = &owner_->own(k);
        }

        Owner* owner_ = nullptr;
        std::size_t chunk_ = none;
        InnerMap* map_ = nullptr;  // the chunk's map the iterator walks
        Inner it_{};
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    ClipMap() = default;
    ClipMap(std::initializer_list<value_type> entries);
    // Entries next to each other in key order, moved from by from_sorted.
    using SortedRun = std::span<std::pair<std::string, Clip>>;
    // The map of the entries of `runs`, which one after another are in key order with no key twice,
    // moved straight into its chunks as end_edits() leaves them: a large document's clips are not put
    // into one tree or one list first and cut after.
    [[nodiscard]] static ClipMap from_sorted(std::span<const SortedRun> runs);
    ClipMap(const ClipMap& other);
    ClipMap(ClipMap&& other) noexcept;
    ClipMap& operator=(const ClipMap& other);
    ClipMap& operator=(ClipMap&& other) noexcept;
    ~ClipMap() = default;

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

    // A walk reads: even on a map that may change, begin() and end() hand out const iterators, since
    // most walks only look and a mutable walk would copy every chunk another map shares. A walk that
    // changes clips in place goes through edit_all().
    [[nodiscard]] const_iterator begin() const {
        const_iterator it(this, none, nullptr, {});
        it.enter_from(0);
        return it;
    }
    [[nodiscard]] const_iterator end() const noexcept { return const_iterator(this, none, nullptr, {}); }
    [[nodiscard]] const_iterator cbegin() const { return begin(); }
    [[nodiscard]] const_iterator cend() const noexcept { return end(); }

    // Every entry, to change in place: each chunk entered becomes this map's own (and lent).
    struct EditRange {
        ClipMap* map;
        [[nodiscard]] iterator begin() const {
            iterator it(map, none, nullptr, {});
            it.enter_from(0);
            return it;
        }
        [[nodiscard]] iterator end() const noexcept { return iterator(map, none, nullptr, {}); }
    };
    [[nodiscard]] EditRange edit_all() noexcept { return EditRange{this}; }

    [[nodiscard]] const_iterator find(std::string_view key) const;
    [[nodiscard]] iterator find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != end(); }
    [[nodiscard]] std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    [[nodiscard]] const Clip& at(std::string_view key) const;
    [[nodiscard]] Clip& at(std::string_view key);
    Clip& operator[](const std::string& key) { return try_emplace(key).first->second; }
    Clip& operator[](std::string&& key) { return try_emplace(std::move(key)).first->second; }

    [[nodiscard]] const_iterator lower_bound(std::string_view key) const;
    [[nodiscard]] iterator lower_bound(std::string_view key);
    [[nodiscard]] const_iterator upper_bound(std::string_view key) const;
    [[nodiscard]] iterator upper_bound(std::string_view key);

    template <class K, class... A>
    std::pair<iterator, bool> try_emplace(K&& key, A&&... args) {
        const std::size_t k = chunk_for(key);
        Map& m = own(k);
        const auto [it, inserted] = m.try_emplace(std::forward<K>(key), std::forward<A>(args)...);
        if (inserted) ++size_;
        return {iterator(this, k, &m, it), inserted};
    }
    // As std::map::emplace: the entry is made from the arguments, then placed by its key.
    template <class... A>
    std::pair<iterator, bool> emplace(A&&... args) {
        Map made;
        made.emplace(std::forward<A>(args)...);
        return insert_node(made.extract(made.begin()));
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry) { return emplace(std::move(entry)); }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const std::string& key, M&& value) {
        const std::size_t k = chunk_for(key);
        Map& m = own(k);
        const auto [it, inserted] = m.insert_or_assign(key, std::forward<M>(value));
        if (inserted) ++size_;
        return {iterator(this, k, &m, it), inserted};
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(std::string&& key, M&& value) {
        const std::size_t k = chunk_for(key);
        Map& m = own(k);
        const auto [it, inserted] = m.insert_or_assign(std::move(key), std::forward<M>(value));
        if (inserted) ++size_;
        return {iterator(this, k, &m, it), inserted};
    }

    std::size_t erase(std::string_view key);
    // The entry after the erased one.
    iterator erase(const_iterator pos);
    iterator erase(iterator pos) { return erase(const_iterator(pos)); }
    iterator erase(const_iterator first, const_iterator last);
    void clear() noexcept;
    void swap(ClipMap& other) noexcept;

    // Erases every entry the predicate holds for; chunks without one are read, not copied.
    template <class P>
    friend std::size_t erase_if(ClipMap& map, P pred) {
        std::size_t erased = 0;
        for (std::size_t k = 0; k < map.chunks_.size(); ++k) {
            bool any = false;
            for (const value_type& e : map.chunks_[k]->map) {
                if (pred(e)) {
                    any = true;
                    break;
                }
            }
            if (!any) continue;
            erased += std::erase_if(map.own(k), [&](const value_type& e) { return pred(e); });
        }
        map.size_ -= erased;
        return erased;
    }

    // Whether any clip is of this kind; counted per chunk, so a project of any size answers at once.
    [[nodiscard]] bool any_of_kind(ClipKind kind) const noexcept;

    // Calls `visit(entry)` in key order for every entry whose clip's link id is one of `links`. The
    // links are counted per chunk, so a chunk that holds none of them is passed over without a look
    // into its records: finding a clip's linked clips costs the chunks they are in, not the project.
    template <class F>
    void each_with_link(std::span<const std::string_view> links, F&& visit) const;
    template <class F>
    void each_with_link(std::string_view link, F&& visit) const {
        each_with_link(std::span<const std::string_view>(&link, 1), std::forward<F>(visit));
    }

    // Whether a clip of `kind` names one of the tracks. The track ids are counted per chunk, so a chunk
    // that names none of them is passed over: asking after a track added or taken away costs the chunks
    // that name it, not the project.
    [[nodiscard]] bool any_on_tracks(std::span<const std::string_view> tracks, ClipKind kind) const;

    // Calls `edit(clip)` in key order for every clip of `kind`, to change in place. The kinds are
    // counted per chunk, so only the chunks that hold one are entered and lent: changing every caption
    // of a project costs the chunks the captions are in, not the project.
    template <class F>
    void edit_of_kind(ClipKind kind, F&& edit);

    [[nodiscard]] std::size_t chunk_count() const noexcept { return chunks_.size(); }
    // How many chunks two maps no longer share: all of either's when they are cut differently.
    [[nodiscard]] static std::size_t chunks_apart(const ClipMap& a, const ClipMap& b) noexcept;

    // No iterator or reference from a non-const access is held any more: the chunks lent since the last
    // call (and their clips) are shared by copies again, and chunks grown or emptied by the edits are
    // cut back to about chunk_entries.
    void end_edits() noexcept;

    // Calls `changed(before_entry, live_entry)` in key order for every key whose clip differs between
    // the two maps, either pointer null where the key is missing on that side. A chunk both maps still
    // share is passed over at once. Returns false as soon as `changed` does.
    template <class F>
    static bool each_difference(const ClipMap& before, const ClipMap& live, F&& changed);
    // The same, also for keys whose clips are equal but no longer share their record: costs no look
    // into a record.
    template <class F>
    static bool each_unshared(const ClipMap& before, const ClipMap& live, F&& changed);
    // The same for every key of the chunks the two no longer share (of the whole maps when they are
    // cut differently), a clip that still shares its record too.
    template <class F>
    static bool each_apart(const ClipMap& before, const ClipMap& live, F&& entry);

    friend bool operator==(const ClipMap& a, const ClipMap& b);

private:
    // The chunk a key belongs in: the last whose low bound is not above it (chunk 0 has none). An empty
    // map gets its first chunk.
    std::size_t chunk_for(std::string_view key);
    [[nodiscard]] std::size_t chunk_of(std::string_view key) const noexcept;
    // Chunk k's map, this map's own and lent.
    Map& own(std::size_t k);
    [[nodiscard]] iterator end_mut() noexcept { return iterator(this, none, nullptr, {}); }
    // The first entry not below (or, with `upper`, above) the key, for a const or a non-const map.
    template <class It, class Self>
    static It bound(Self& self, std::string_view key, bool upper);
    template <class F, class Same>
    static bool walk_differences(const ClipMap& before, const ClipMap& live, F& changed, Same same);
    // Keeps the lent chunks readable until end_edits, for an assignment or clear.
    void set_aside_lent() noexcept;
    std::pair<iterator, bool> insert_node(Map::node_type node);
    void rebalance();
    // The chunks that may hold an entry linked by one of `hashes` (sorted, without repeats): those whose
    // counted links share one, and every chunk lent since its edits ended.
    [[nodiscard]] std::vector<std::size_t> chunks_with_links(std::span<const std::uint64_t> hashes) const;
    [[nodiscard]] static std::uint64_t link_hash(std::string_view link) noexcept;

    // The chunks in key order; every key of chunk k is at or above lows_[k] (k > 0) and below
    // lows_[k + 1]. Changed only by rebalance, so iterators keep their chunk positions.
    std::vector<std::shared_ptr<Chunk>> chunks_;
    std::shared_ptr<const std::vector<std::string>> lows_;
    std::vector<char> lent_;                        // per chunk
    std::vector<std::shared_ptr<Chunk>> replaced_;  // chunks copied away since end_edits()
    std::size_t size_ = 0;
};

// Goes along a walk of the map a few entries ahead of it, asking the processor for each clip's record
// before the walk reads it: a huge project's records lie all over memory, and waiting on each in turn
// costs a walk more than the rest of its work. Stepped once for each entry the walk takes; the map may
// be changed by the walk (its chunks copied), which shares the records.
class RecordsAhead {
public:
    explicit RecordsAhead(const ClipMap& map) : at_(map.begin()), end_(map.end()) {
        for (int i = 0; i < distance; ++i) step();
    }
    void step() {
        if (at_ == end_) return;
        at_->second.prefetch();
        ++at_;
    }

private:
    static constexpr int distance = 8;
    ClipMap::const_iterator at_;
    ClipMap::const_iterator end_;
};

// Records read by the walks a step over many clips could repeat for each clip (the chunks of a link, a
// track's slots for the magnet): counted for the tests that hold such a step to a lookup a clip.
inline thread_local std::size_t walk_work = 0;

template <class F>
void ClipMap::each_with_link(std::span<const std::string_view> links, F&& visit) const {
    if (links.empty() || chunks_.empty()) return;
    std::vector<std::uint64_t> hashes;
    hashes.reserve(links.size());
    for (const std::string_view l : links) hashes.push_back(link_hash(l));
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    const auto linked = [&](const Clip& clip) {
        const auto& link = clip.link_id();
        return link && std::find(links.begin(), links.end(), std::string_view(*link)) != links.end();
    };
    const auto few = links.size() <= 8;
    std::unordered_set<std::string_view> many;
    if (!few) many.insert(links.begin(), links.end());
    for (const std::size_t k : chunks_with_links(hashes)) {
        walk_work += chunks_[k]->map.size();
        for (const value_type& e : chunks_[k]->map) {
            if (few ? linked(e.second) : (e.second.link_id() && many.contains(*e.second.link_id()))) visit(e);
        }
    }
}

template <class F>
void ClipMap::edit_of_kind(ClipKind kind, F&& edit) {
    const auto k = static_cast<std::size_t>(kind);
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        const Chunk& chunk = *chunks_[c];
        if (chunk.counted ? chunk.kinds[k] == 0
                          : std::none_of(chunk.map.begin(), chunk.map.end(),
                                         [&](const value_type& e) { return e.second.kind() == kind; }))
            continue;
        for (auto& entry : own(c))
            if (entry.second.kind() == kind) edit(entry.second);
    }
}

template <class F>
bool ClipMap::each_difference(const ClipMap& before, const ClipMap& live, F&& changed) {
    return walk_differences(before, live, changed, [](const Clip& a, const Clip& b) { return a == b; });
}

template <class F>
bool ClipMap::each_unshared(const ClipMap& before, const ClipMap& live, F&& changed) {
    return walk_differences(before, live, changed,
                            [](const Clip& a, const Clip& b) { return a.shares_record_with(b); });
}

template <class F>
bool ClipMap::each_apart(const ClipMap& before, const ClipMap& live, F&& entry) {
    return walk_differences(before, live, entry, [](const Clip&, const Clip&) { return false; });
}

template <class F, class Same>
bool ClipMap::walk_differences(const ClipMap& before, const ClipMap& live, F& changed, Same same) {
    const bool same_layout = before.lows_ == live.lows_ && before.chunks_.size() == live.chunks_.size();
    const auto merge = [&](auto b, auto b_end, auto l, auto l_end) -> bool {
        while (b != b_end || l != l_end) {
            if (l == l_end || (b != b_end && b->first < l->first)) {
                if (!changed(&*b, static_cast<const value_type*>(nullptr))) return false;
                ++b;
            } else if (b == b_end || l->first < b->first) {
                if (!changed(static_cast<const value_type*>(nullptr), &*l)) return false;
                ++l;
            } else {
                if (!same(b->second, l->second) && !changed(&*b, &*l)) return false;
                ++b;
                ++l;
            }
        }
        return true;
    };
    if (!same_layout) return merge(before.begin(), before.end(), live.begin(), live.end());
    for (std::size_t k = 0; k < live.chunks_.size(); ++k) {
        if (before.chunks_[k] == live.chunks_[k]) continue;
        const Map& b = before.chunks_[k]->map;
        const Map& l = live.chunks_[k]->map;
        if (!merge(b.begin(), b.end(), l.begin(), l.end())) return false;
    }
    return true;
}

}  // namespace core
