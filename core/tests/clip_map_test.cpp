// The project's clip container against a plain std::map: a long random run of every edit the program
// makes, copies that must never see each other's changes (also across threads), the difference walk the
// undo list and the drag's restore rely on, and entries read before a change staying readable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/clip_map.hpp"
#include "core/tests/ops_support.hpp"

namespace core {
namespace {

using Model = std::map<std::string, Clip>;

// Ids in byte order, not numeric order: "k10" sorts before "k9".
std::string id_of(std::uint32_t n) { return "k" + std::to_string(n); }

Clip clip_of(const std::string& id, double start) { return opstest::media(id, "v1", start, 1.0 + start / 100.0); }

// `n` clips k0 .. k(n-1), clip ki starting at i; rebalanced into chunks.
ClipMap filled(std::uint32_t n, Model* model = nullptr) {
    ClipMap m;
    for (std::uint32_t i = 0; i < n; ++i) {
        m.try_emplace(id_of(i), clip_of(id_of(i), i));
        if (model) model->try_emplace(id_of(i), clip_of(id_of(i), i));
    }
    m.end_edits();
    return m;
}

// The fields the edits here change: cheaper than a whole clip's comparison, run for every entry each step.
bool same_clip(const Clip& a, const Clip& b) {
    return a.start() == b.start() && a.duration() == b.duration() && a.track_id() == b.track_id() && a.id() == b.id();
}

// Every read of the map agrees with the model: size, entries in order (also backward unless told not),
// and the lookups for the given probe keys (present and absent ones).
void expect_same(const ClipMap& m, const Model& model, const std::vector<std::string>& probes, const char* where,
                 bool backward = true) {
    SCOPED_TRACE(where);
    ASSERT_EQ(m.size(), model.size());
    ASSERT_EQ(m.empty(), model.empty());
    auto it = m.begin();
    for (const auto& [id, clip] : model) {
        ASSERT_EQ(it->first, id);
        ASSERT_TRUE(same_clip(it->second, clip)) << id;
        ++it;
    }
    ASSERT_TRUE(it == m.end());
    auto back = m.end();
    for (auto mit = model.rbegin(); backward && mit != model.rend(); ++mit) {
        --back;
        ASSERT_EQ(back->first, mit->first);
        ASSERT_TRUE(same_clip(back->second, mit->second)) << mit->first;
    }
    ASSERT_TRUE(!backward || back == m.begin());
    for (const std::string& p : probes) {
        const auto found = model.find(p);
        ASSERT_EQ(m.contains(p), found != model.end()) << p;
        ASSERT_EQ(m.count(p), model.count(p)) << p;
        if (found != model.end()) {
            ASSERT_TRUE(m.find(p) != m.end()) << p;
            ASSERT_EQ(m.find(p)->first, p);
            ASSERT_TRUE(m.at(p) == found->second) << p;
        } else {
            ASSERT_TRUE(m.find(p) == m.end()) << p;
            ASSERT_THROW((void)m.at(p), std::out_of_range) << p;
        }
        const auto lo = model.lower_bound(p);
        const auto ml = m.lower_bound(p);
        ASSERT_EQ(ml == m.end(), lo == model.end()) << p;
        if (lo != model.end()) {
            ASSERT_EQ(ml->first, lo->first) << p;
        }
        const auto up = model.upper_bound(p);
        const auto mu = m.upper_bound(p);
        ASSERT_EQ(mu == m.end(), up == model.end()) << p;
        if (up != model.end()) {
            ASSERT_EQ(mu->first, up->first) << p;
        }
    }
}

// The keys whose clips differ between two models, in key order.
std::vector<std::string> model_difference(const Model& before, const Model& live) {
    std::vector<std::string> keys;
    for (const auto& [id, clip] : before) {
        const auto l = live.find(id);
        if (l == live.end() || !(l->second == clip)) keys.push_back(id);
    }
    for (const auto& [id, clip] : live) {
        if (!before.contains(id)) keys.push_back(id);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What each_difference reports, checking each report against both maps.
std::vector<std::string> map_difference(const ClipMap& before, const ClipMap& live) {
    std::vector<std::string> keys;
    const bool all = ClipMap::each_difference(before, live, [&](const auto* b, const auto* l) {
        EXPECT_TRUE(b || l);
        const std::string& id = b ? b->first : l->first;
        if (b && l) {
            EXPECT_EQ(b->first, l->first);
            EXPECT_FALSE(b->second == l->second) << id;
        }
        EXPECT_EQ(b != nullptr, before.contains(id)) << id;
        EXPECT_EQ(l != nullptr, live.contains(id)) << id;
        keys.push_back(id);
        return true;
    });
    EXPECT_TRUE(all);
    return keys;
}

struct Saved {
    ClipMap map;
    Model model;
};

TEST(ClipMap, RandomEditsAgreeWithStdMapThroughSplitsJoinsAndCopies) {
    std::mt19937 rng(20261230);
    const auto below = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
    // Keys come from a wide range, and often from a narrow band so one chunk grows far past its size
    // before end_edits() splits it.
    std::uint32_t band = 0;
    const auto pick_key = [&] {
        if (below(3) == 0) return id_of(below(20000));
        return id_of(band + below(400));
    };
    ClipMap m;
    Model model;
    std::vector<Saved> saved;
    std::vector<std::string> probes;
    double next_start = 0;
    const auto fresh = [&](const std::string& id) { return clip_of(id, next_start += 1); };

    constexpr int steps = 1600;
    for (int step = 0; step < steps; ++step) {
        // Grow to several thousand entries, thin out to a few hundred, then grow again: chunks split, then
        // empty out and join.
        const int phase = step * 4 / steps;
        const bool growing = phase == 0 || phase == 3;
        const int repeat = growing ? 60 : 8;
        if (below(40) == 0) band = below(20000);
        const std::uint32_t op = below(16);
        for (int r = 0; r < repeat; ++r) {
            const std::string key = pick_key();
            switch (op) {
            case 0: {
                const Clip c = fresh(key);
                const auto [it, inserted] = m.try_emplace(key, c);
                const auto [mit, minserted] = model.try_emplace(key, c);
                ASSERT_EQ(inserted, minserted);
                ASSERT_EQ(it->first, key);
                ASSERT_TRUE(it->second == mit->second);
                break;
            }
            case 1: {
                const Clip c = fresh(key);
                const auto [it, inserted] = m.emplace(key, c);
                ASSERT_EQ(inserted, model.emplace(key, c).second);
                ASSERT_EQ(it->first, key);
                break;
            }
            case 2: {
                // [] makes an empty clip when the key is new; sometimes it is then given a value.
                Clip& c = m[key];
                Clip& mc = model[key];
                ASSERT_TRUE(c == mc);
                if (below(2) == 0) c = mc = fresh(key);
                break;
            }
            case 3: {
                const Clip c = fresh(key);
                const auto [it, inserted] = m.insert_or_assign(key, c);
                ASSERT_EQ(inserted, model.insert_or_assign(key, c).second);
                ASSERT_TRUE(it->second == c);
                break;
            }
            case 4:
            case 5: {
                if (growing) break;
                const std::string gone = below(2) ? key : (model.empty() ? key : model.begin()->first);
                ASSERT_EQ(m.erase(gone), model.erase(gone));
                break;
            }
            case 6: {
                // Changing the clip found, then the next few through the same iterator (into later chunks).
                auto it = m.find(key);
                auto mit = model.find(key);
                ASSERT_EQ(it == m.end(), mit == model.end());
                for (int n = 0; n < 40 && mit != model.end(); ++n, ++it, ++mit) {
                    ASSERT_EQ(it->first, mit->first);
                    it->second.common().start += 0.5;
                    mit->second.common().start += 0.5;
                }
                ASSERT_EQ(it == m.end(), mit == model.end());
                break;
            }
            case 7: {
                auto it = m.lower_bound(key);
                auto mit = model.lower_bound(key);
                ASSERT_EQ(it == m.end(), mit == model.end());
                if (mit != model.end()) {
                    it->second.common().duration += 2;
                    mit->second.common().duration += 2;
                }
                it = m.upper_bound(key);
                mit = model.upper_bound(key);
                ASSERT_EQ(it == m.end(), mit == model.end());
                if (mit != model.end()) {
                    ASSERT_EQ(it->first, mit->first);
                    it->second.set_track_id("v2");
                    mit->second.set_track_id("v2");
                }
                break;
            }
            default: break;
            }
        }
        switch (op) {
        case 8: {
            // A walk erasing as it goes, from a key on, some entries: once with the reading walk,
            // once with the changing one.
            const std::string from = pick_key();
            const std::uint32_t every = 3 + below(4);
            std::uint32_t n = 0;
            auto mit = model.lower_bound(from);
            // From a mutable or a const lower_bound: erase takes either.
            const auto walk = [&](auto it) {
                for (; n < 300 && it != m.end(); ++n) {
                    ASSERT_TRUE(mit != model.end());
                    ASSERT_EQ(it->first, mit->first);
                    if (!growing && n % every == 0) {
                        it = m.erase(it);
                        mit = model.erase(mit);
                    } else {
                        ++it;
                        ++mit;
                    }
                }
                ASSERT_EQ(it == m.end(), n < 300 && mit == model.end());
            };
            if (below(2) == 0) walk(m.lower_bound(from));
            else walk(std::as_const(m).lower_bound(from));
            break;
        }
        case 9: {
            if (growing) break;
            const std::uint32_t rest = below(50);
            const auto pred = [&](const auto& e) { return std::hash<std::string>{}(e.first) % 50 == rest; };
            const std::size_t erased = erase_if(m, pred);
            ASSERT_EQ(erased, std::erase_if(model, pred));
            break;
        }
        case 10: {
            const std::uint32_t rest = below(5);
            auto mit = model.begin();
            for (auto& [id, clip] : m.edit_all()) {
                ASSERT_EQ(id, mit->first);
                if (std::hash<std::string>{}(id) % 5 == rest) {
                    clip.common().start *= 2;
                    mit->second.common().start *= 2;
                }
                ++mit;
            }
            break;
        }
        case 11: {
            if (growing) break;
            // A range erased between two keys: [k12, k125) holds k12, k120 .. k124 and k1200 .. k1249.
            const std::string a = pick_key();
            const std::string b = a + std::to_string(below(10));
            const ClipMap& cm = m;
            m.erase(cm.lower_bound(a), cm.lower_bound(b));
            model.erase(model.lower_bound(a), model.lower_bound(b));
            break;
        }
        case 12: {
            saved.push_back({m, model});
            if (saved.size() > 6) saved.erase(saved.begin());
            break;
        }
        case 15: {
            // Edits go on in the last copy taken, sharing chunks with the map it came from, which is kept
            // as it is now.
            if (saved.empty()) break;
            Saved& s = saved.back();
            m.swap(s.map);
            std::swap(model, s.model);
            break;
        }
        case 13:
        case 14: m.end_edits(); break;
        default: break;
        }
        if (below(growing ? 12 : 4) == 0) m.end_edits();

        probes.clear();
        for (int p = 0; p < 12; ++p) probes.push_back(pick_key());
        if (!model.empty()) {
            probes.push_back(model.begin()->first);
            probes.push_back(std::prev(model.end())->first);
        }
        probes.emplace_back("");
        probes.emplace_back("l");
        ASSERT_NO_FATAL_FAILURE(expect_same(m, model, probes, "live", step % 4 == 0));
        if (step % 20 == 0 || step == steps - 1) {
            for (const Saved& s : saved) {
                ASSERT_NO_FATAL_FAILURE(expect_same(s.map, s.model, probes, "copy"));
                ASSERT_EQ(s.map == m, s.model == model);
                ASSERT_EQ(map_difference(s.map, m), model_difference(s.model, model));
            }
        }
        // The run reaches thousands of entries (many chunks) and later thins out.
        if (step == steps / 4) {
            ASSERT_GT(model.size(), 3000u);
        }
        if (step == steps * 3 / 4) {
            ASSERT_LT(model.size(), 1500u);
        }
    }
}

TEST(ClipMap, CopiesNeverSeeEachOthersChanges) {
    Model model;
    ClipMap m = filled(3000, &model);
    const ClipMap before = m;  // taken before any edit

    // An iterator, a reference and a walk position are held into lent chunks when each copy is taken,
    // and written through after it.
    auto found = m.find(id_of(10));
    Clip& at_ref = m.at(id_of(1500));
    ClipCommon& record = m.at(id_of(2999)).common();  // into the clip's own record
    auto walk = m.edit_all().begin();
    std::advance(walk, 700);
    const std::string walked = walk->first;
    auto [made, inserted] = m.try_emplace("k1500x", clip_of("k1500x", -1));
    ASSERT_TRUE(inserted);

    const ClipMap during = m;
    ClipMap assigned;
    assigned = m;
    const ClipMap during_copy_of_copy = assigned;

    found->second.common().start = -10;
    at_ref.common().duration = 99;
    record.start = -30;
    walk->second.set_track_id("moved");
    // The walk goes on into chunks the copies share, and takes its own of each.
    auto later = walk;
    std::advance(later, 400);
    later->second.set_track_id("later");
    const std::string later_id = later->first;
    made->second.common().start = -40;
    m.erase(id_of(11));
    m.try_emplace("k1500y", clip_of("k1500y", -2));
    m.end_edits();

    EXPECT_EQ(m.at(id_of(10)).start(), -10);
    EXPECT_EQ(m.at(id_of(1500)).duration(), 99);
    EXPECT_EQ(m.at(id_of(2999)).start(), -30);
    EXPECT_EQ(m.at(walked).track_id(), "moved");
    EXPECT_EQ(m.at(later_id).track_id(), "later");
    EXPECT_EQ(m.at("k1500x").start(), -40);
    EXPECT_FALSE(m.contains(id_of(11)));

    // Before the edits: the model as filled.
    ASSERT_NO_FATAL_FAILURE(expect_same(before, model, {id_of(10), id_of(11), "k1500x"}, "before"));
    // During: the insert made before the copy is there, with its value then; no later change.
    Model at_copy = model;
    at_copy.try_emplace("k1500x", clip_of("k1500x", -1));
    for (const ClipMap* c : {&during, &static_cast<const ClipMap&>(assigned), &during_copy_of_copy}) {
        ASSERT_NO_FATAL_FAILURE(expect_same(*c, at_copy, {id_of(10), id_of(11), "k1500x", "k1500y"}, "during"));
    }

    // The other way: changing a copy, even while one of its own references is held and the copy is
    // copied again, leaves the original as it was.
    const ClipMap live = m;
    Clip& in_copy = assigned.at(id_of(10));
    ClipMap second = assigned;
    in_copy.common().start = 123;
    for (auto& [id, clip] : assigned.edit_all()) clip.common().duration = 7;
    erase_if(assigned, [](const auto& e) { return e.first.size() == 2; });
    assigned.end_edits();
    EXPECT_TRUE(m == live);
    EXPECT_EQ(m.at(id_of(10)).start(), -10);
    EXPECT_EQ(m.at(id_of(20)).duration(), clip_of(id_of(20), 20).duration());
    EXPECT_TRUE(second.contains(id_of(5)));
    EXPECT_EQ(second.at(id_of(10)).start(), 10);
    EXPECT_EQ(assigned.at(id_of(10)).start(), 123);
    EXPECT_FALSE(assigned.contains(id_of(5)));
    ASSERT_NO_FATAL_FAILURE(expect_same(during_copy_of_copy, at_copy, {id_of(5), id_of(10)}, "copy of the copy"));
    ASSERT_NO_FATAL_FAILURE(expect_same(before, model, {id_of(5), id_of(10)}, "before, at the end"));

    // A map moved from is empty and takes clips again.
    const ClipMap moved = std::move(assigned);
    EXPECT_EQ(moved.at(id_of(10)).start(), 123);
    EXPECT_TRUE(assigned.empty());  // NOLINT(bugprone-use-after-move)
    assigned.try_emplace("a", clip_of("a", 1));
    assigned.end_edits();
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned.begin()->first, "a");
}

TEST(ClipMap, CopyTakenOnAnotherThreadKeepsItsValuesWhileBothAreEdited) {
    Model model;
    ClipMap m = filled(4000, &model);
    std::promise<void> copied;
    std::promise<void> original_changed;
    std::shared_future<void> changed = original_changed.get_future().share();
    std::vector<std::string> faults;
    std::thread reader([&] {
        ClipMap mine = m;
        copied.set_value();
        // Reads and edits of its own copy race the original's edits on the other thread.
        ClipMap again = mine;
        for (auto& [id, clip] : again.edit_all()) clip.common().duration = 5;
        again.end_edits();
        for (int pass = 0; pass < 3; ++pass) {
            auto mit = model.begin();
            for (const auto& [id, clip] : mine) {
                if (mit == model.end() || id != mit->first || !(clip == mit->second)) faults.push_back(id);
                ++mit;
            }
        }
        changed.wait();
        if (mine.size() != model.size() || !std::equal(mine.begin(), mine.end(), model.begin(), model.end())) {
            faults.emplace_back("after the original changed");
        }
        if (std::any_of(again.begin(), again.end(), [](const auto& e) { return e.second.duration() != 5; })) {
            faults.emplace_back("own copy's edit");
        }
    });
    copied.get_future().wait();
    for (auto& [id, clip] : m.edit_all()) clip.common().start += 1000;
    for (std::uint32_t i = 0; i < 4000; i += 3) m.erase(id_of(i));
    for (std::uint32_t i = 4000; i < 6000; ++i) m.try_emplace(id_of(i), clip_of(id_of(i), i));
    m.end_edits();
    original_changed.set_value();
    reader.join();
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(m.at(id_of(1)).start(), 1001);
    EXPECT_FALSE(m.contains(id_of(0)));
}

TEST(ClipMap, EachDifferenceReportsExactlyTheChangedKeysInOrder) {
    struct Case {
        const char* name;
        bool rebalance_live;    // the live side grows one chunk far past its size and is rebalanced
        bool rebalance_before;  // the before side is thinned out and rebalanced
    };
    const Case cases[] = {
        {"same layout", false, false}, {"live rebalanced", true, false}, {"before rebalanced", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        ClipMap live = filled(3000, &model);
        ClipMap before = live;
        Model model_before = model;
        const auto change = [&](const std::string& id, double start) {
            live.at(id).common().start = start;
            model.at(id).common().start = start;
        };
        change(id_of(5), -1);
        change(id_of(2500), -2);
        change(id_of(777), 777);  // written, but to the value it had: no difference
        live.erase(id_of(6));
        model.erase(id_of(6));
        for (const char* added : {"k5a", "k0", "z"}) {
            live.insert_or_assign(added, clip_of(added, 1));
            model.insert_or_assign(added, clip_of(added, 1));
        }
        if (c.rebalance_live) {
            for (int i = 0; i < 1500; ++i) {
                const std::string id = "k2500_" + std::to_string(i);
                live.try_emplace(id, clip_of(id, i));
                model.try_emplace(id, clip_of(id, i));
            }
        }
        live.end_edits();
        if (c.rebalance_before) {
            erase_if(before, [](const auto& e) { return e.first.starts_with("k1"); });
            std::erase_if(model_before, [](const auto& e) { return e.first.starts_with("k1"); });
            before.end_edits();
        }

        const std::vector<std::string> expected = model_difference(model_before, model);
        EXPECT_FALSE(std::find(expected.begin(), expected.end(), id_of(777)) != expected.end());
        EXPECT_EQ(map_difference(before, live), expected);
        EXPECT_EQ(map_difference(live, before), model_difference(model, model_before));
        EXPECT_TRUE(map_difference(live, live).empty());
        EXPECT_EQ(before == live, model_before == model);

        // A walk stopped by its callback stops at once.
        int calls = 0;
        EXPECT_FALSE(ClipMap::each_difference(before, live, [&](const auto*, const auto*) { return ++calls < 2; }));
        EXPECT_EQ(calls, 2);
    }

    // Equal contents compare equal whatever the layout, and a change made and undone leaves them equal.
    Model model;
    ClipMap grown = filled(2000, &model);
    ClipMap built;
    for (auto it = model.rbegin(); it != model.rend(); ++it) built.emplace(it->first, it->second);
    for (int i = 0; i < 3000; ++i) built.try_emplace("x" + std::to_string(i));
    erase_if(built, [](const auto& e) { return e.first.starts_with("x"); });
    built.end_edits();
    EXPECT_TRUE(built == grown);
    EXPECT_TRUE(map_difference(built, grown).empty());
    const ClipMap kept = grown;
    grown.at(id_of(42)).common().start = 1;
    EXPECT_FALSE(grown == kept);
    grown.at(id_of(42)).common().start = 42;
    grown.end_edits();
    EXPECT_TRUE(grown == kept);
    EXPECT_TRUE(map_difference(kept, grown).empty());
}

TEST(ClipMap, EntriesReadBeforeAChangeInTheirChunkStayReadable) {
    ClipMap m = filled(2000);
    const ClipMap& cm = m;
    std::vector<const ClipMap::value_type*> read;
    for (const auto& e : cm) read.push_back(&e);
    auto walk = cm.begin();
    std::advance(walk, 300);
    {
        // A copy shares every chunk, so each change below copies its chunk away from the entries read.
        const ClipMap copy = m;
        m.at(id_of(0)).common().start = -1;
        m.at(id_of(1999)).common().start = -1;
        m.erase(id_of(1));
        m.try_emplace("k10a", clip_of("k10a", 0));
        erase_if(m, [](const auto& e) { return e.first.ends_with("7"); });
        for (auto& [id, clip] : m.edit_all()) clip.common().duration = 3;
    }  // the copy is gone: the chunks read are held by the map alone
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto& [id, clip] = *read[i];
        ASSERT_EQ(clip.id(), id);
        ASSERT_EQ(clip.start(), std::stod(id.substr(1)));  // the values from before the change
    }
    // The reading walk goes on over the entries it started on and reaches the end in key order.
    std::string last = walk->first;
    std::size_t steps = 0;
    for (++walk; walk != cm.end(); ++walk, ++steps) {
        ASSERT_LT(last, walk->first);
        last = walk->first;
    }
    EXPECT_GT(steps, 1000u);
    m.end_edits();
    EXPECT_EQ(m.at(id_of(1999)).start(), -1);
    EXPECT_EQ(m.at(id_of(2)).duration(), 3);
    EXPECT_FALSE(m.contains(id_of(1)));

    // A clip handed out stays readable when the whole map is assigned over or cleared before end_edits().
    const Clip& held = m.at(id_of(5));
    m = filled(10);
    EXPECT_EQ(held.start(), 5);
    EXPECT_EQ(m.size(), 10u);
    const Clip& held_again = m.at(id_of(6));
    m.clear();
    EXPECT_EQ(held.start(), 5);
    EXPECT_EQ(held_again.start(), 6);
    EXPECT_TRUE(m.empty());
    m.end_edits();
}

// The kind counts answer as a walk would: while a chunk is lent (counts stale), after its edits end
// (counted), in a copy and after the last clip of a kind goes.
TEST(ClipMap, KindCountsAnswerAsAWalkWould) {
    ClipMap m = filled(3000);
    const auto walked = [](const ClipMap& map, ClipKind kind) {
        return std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.second.kind() == kind; });
    };
    const auto on_tracks = [](const ClipMap& map, const std::vector<std::string_view>& tracks, ClipKind kind) {
        return std::any_of(map.begin(), map.end(), [&](const auto& e) {
            return e.second.kind() == kind && std::ranges::find(tracks, e.second.track_id()) != tracks.end();
        });
    };
    const auto expect_kinds = [&](const ClipMap& map, const char* where) {
        for (const ClipKind kind :
             {ClipKind::Media, ClipKind::Text, ClipKind::Caption, ClipKind::Shape, ClipKind::Bleep}) {
            EXPECT_EQ(map.any_of_kind(kind), walked(map, kind)) << where << " kind " << static_cast<int>(kind);
            // And which tracks the clips of each kind name, counted alike.
            for (const std::vector<std::string_view>& tracks :
                 std::vector<std::vector<std::string_view>>{{"v1"}, {"t9"}, {"nowhere"}, {"nowhere", "t9"}, {}})
                EXPECT_EQ(map.any_on_tracks(tracks, kind), on_tracks(map, tracks, kind))
                    << where << " kind " << static_cast<int>(kind) << " on " << tracks.size() << " tracks";
        }
    };
    expect_kinds(m, "media only");
    CaptionClip caption;
    caption.id = "k1500x";
    caption.track_id = "t9";
    m.try_emplace(caption.id, Clip(caption));
    expect_kinds(m, "caption added, chunk lent");
    const ClipMap copy = m;
    m.end_edits();
    expect_kinds(m, "caption counted");
    expect_kinds(copy, "copy of the lent chunk");
    m.erase("k1500x");
    expect_kinds(m, "caption gone, chunk lent");
    m.end_edits();
    expect_kinds(m, "caption gone, counted");
    // Joined and split chunks are counted as they are made.
    for (std::uint32_t i = 0; i < 2000; ++i) m.erase(id_of(i));
    BleepClip bleep;
    bleep.id = "k2999b";
    m.try_emplace(bleep.id, Clip(bleep));
    m.end_edits();
    expect_kinds(m, "after joins");
}

// A change of every clip of one kind visits the clips a walk finds of it, in key order, counted or lent,
// and enters only the chunks that hold one: a copy taken before still shares every other chunk.
TEST(ClipMap, AChangeOfOneKindVisitsItsClipsAndLeavesTheOtherChunksShared) {
    std::mt19937 rng(11);
    ClipMap m = filled(4000);
    ASSERT_GE(m.chunk_count(), 8u);
    const auto walked = [](const ClipMap& map, ClipKind kind) {
        std::vector<std::string> out;
        for (const auto& [id, clip] : map)
            if (clip.kind() == kind) out.push_back(id);
        return out;
    };
    const auto put_kind = [&](const std::string& id, std::uint32_t kind) {
        ClipCommon common;
        common.id = id;
        common.track_id = "v1";
        switch (kind) {
        case 0: m.insert_or_assign(id, Clip(TextClip{common})); break;
        case 1: m.insert_or_assign(id, Clip(CaptionClip{common})); break;
        case 2: m.insert_or_assign(id, Clip(ShapeClip{common})); break;
        default: m.insert_or_assign(id, Clip(BleepClip{common})); break;
        }
    };
    for (int step = 0; step < 6; ++step) {
        // Clips of the other kinds among the media, all within fifty keys (two chunks at most), left
        // lent at odd steps and counted at even ones.
        for (int i = 0; i < 12; ++i) put_kind(id_of(1000 + rng() % 50), rng() % 4);
        if (step % 2 == 0) m.end_edits();
        for (const ClipKind kind : {ClipKind::Text, ClipKind::Caption, ClipKind::Shape, ClipKind::Bleep}) {
            SCOPED_TRACE(std::to_string(step) + " kind " + std::to_string(static_cast<int>(kind)));
            const ClipMap before = m;
            const std::vector<std::string> expected = walked(m, kind);
            std::vector<std::string> visited;
            m.edit_of_kind(kind, [&](Clip& clip) {
                EXPECT_EQ(clip.kind(), kind);
                visited.push_back(clip.id());
                clip.common().start += 1.0;
            });
            EXPECT_EQ(visited, expected);
            EXPECT_EQ(map_difference(before, m), expected);
            m.end_edits();
            EXPECT_LE(ClipMap::chunks_apart(before, m), 2u);
        }
    }
}

// The entries linked by a set of link ids are the ones a walk finds, in key order, through every edit
// that changes a clip's link (set, cleared, the clip inserted or erased), before and after the edits end,
// in copies, after splits and joins, and for sets of one link, a few and many (some linking nothing).
TEST(ClipMap, LinkedEntriesAnswerAsAWalkWould) {
    std::mt19937 rng(7);
    const auto link_of = [](std::uint32_t n) { return "L" + std::to_string(n); };
    ClipMap m = filled(4000);
    for (auto& [id, clip] : m.edit_all()) {
        const std::uint32_t n = static_cast<std::uint32_t>(std::stoul(id.substr(1)));
        if (n % 5 != 0) clip.set_link_id(link_of(n / 2));
    }
    m.end_edits();
    const auto walked = [](const ClipMap& map, const std::vector<std::string_view>& links) {
        std::vector<std::string> out;
        for (const auto& [id, clip] : map) {
            if (clip.link_id() && std::find(links.begin(), links.end(), *clip.link_id()) != links.end())
                out.push_back(id);
        }
        return out;
    };
    const auto expect_links = [&](const ClipMap& map, const char* where) {
        std::vector<std::string> names;
        for (const std::size_t count : {1u, 2u, 5u, 9u, 40u}) {
            names.clear();
            for (std::size_t i = 0; i < count; ++i) names.push_back(link_of(rng() % 2200));
            const std::vector<std::string_view> links(names.begin(), names.end());
            std::vector<std::string> found;
            map.each_with_link(links, [&](const ClipMap::value_type& e) { found.push_back(e.first); });
            ASSERT_EQ(found, walked(map, links)) << where << ", " << count << " links";
        }
    };
    expect_links(m, "counted");
    std::vector<std::pair<std::string, Clip>> sorted(m.begin(), m.end());
    const ClipMap::SortedRun whole(sorted);
    const ClipMap from_sorted = ClipMap::from_sorted({&whole, 1});
    expect_links(from_sorted, "made from sorted entries");
    for (int step = 0; step < 300; ++step) {
        const std::string id = id_of(rng() % 4400);
        switch (rng() % 4) {
        case 0:
            if (m.contains(id)) m.at(id).set_link_id(link_of(rng() % 2200));
            break;
        case 1:
            if (m.contains(id)) m.at(id).set_link_id(std::nullopt);
            break;
        case 2: {
            Clip c = clip_of(id, 1.0);
            c.set_link_id(link_of(rng() % 2200));
            m.insert_or_assign(id, std::move(c));
            break;
        }
        default: m.erase(id);
        }
        if (step % 7 == 0) expect_links(m, "lent");
        if (step % 23 == 0) {
            const ClipMap copy = m;
            m.end_edits();
            expect_links(copy, "copy of lent chunks");
            expect_links(m, "counted again");
        }
        if (step == 150) {
            // Most of the map goes, so chunks join; then many entries come in one place, so one splits.
            for (std::uint32_t i = 0; i < 3000; ++i) m.erase(id_of(i));
            for (std::uint32_t i = 0; i < 1500; ++i) {
                Clip c = clip_of("k3500_" + std::to_string(i), 1.0);
                c.set_link_id(link_of(i));
                m.insert_or_assign("k3500_" + std::to_string(i), std::move(c));
            }
            m.end_edits();
            expect_links(m, "after joins and a split");
        }
    }
}

// A map made at once from entries in key order is the map the same inserts make: cut into chunks as
// end_edits() cuts them, its kinds counted, and edited, copied and rebalanced as any other.
TEST(ClipMap, AMapMadeFromSortedEntriesIsTheInsertedOnes) {
    for (const std::uint32_t n : {0u, 1u, 300u, 5000u}) {
        SCOPED_TRACE(n);
        Model model;
        ClipMap inserted = filled(n, &model);
        std::vector<std::pair<std::string, Clip>> entries(model.begin(), model.end());
        if (n > 0) {
            CaptionClip caption;
            caption.id = entries.back().first;
            entries.back().second = Clip(caption);
            inserted.insert_or_assign(caption.id, Clip(caption));
            model.insert_or_assign(caption.id, Clip(caption));
            inserted.end_edits();
        }
        // In runs of every length, empty ones among them, as a merge of pieces gives them.
        std::vector<ClipMap::SortedRun> runs;
        for (std::size_t at = 0, length = 0; at <= entries.size(); at += length, length = (length * 7 + 3) % 300)
            runs.emplace_back(entries.data() + at, std::min(length, entries.size() - at));
        ClipMap made = ClipMap::from_sorted(runs);
        EXPECT_TRUE(made == inserted);
        EXPECT_EQ(made.chunk_count(), inserted.chunk_count());
        EXPECT_EQ(made.any_of_kind(ClipKind::Caption), n > 0);
        const std::vector<std::string> probes = {"", "k0", "k1", "k2999", "k4999", "k5", "k9999", "z"};
        expect_same(made, model, probes, "made");
        const ClipMap copy = made;
        // An edit before the first key, inside a chunk, past the last key and an erase, then rebalanced.
        for (const std::string& key : {std::string("a"), id_of(n / 2) + "x", std::string("z")}) {
            made.try_emplace(key, clip_of(key, 1.0));
            model.try_emplace(key, clip_of(key, 1.0));
        }
        made.erase(id_of(n / 3));
        model.erase(id_of(n / 3));
        expect_same(made, model, probes, "edited");
        made.end_edits();
        expect_same(made, model, probes, "rebalanced");
        EXPECT_EQ(copy.size(), n);
        EXPECT_FALSE(copy.contains("a"));
    }
}

}  // namespace
}  // namespace core
