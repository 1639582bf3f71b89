#pragma once
// A value held through a shared pointer and copied on write. Copying a holder copies the pointer, so a
// project copy (the edit wrapper's snapshot, a project handed to the exporter or the saver) costs its
// map nodes, not its clip records and transcripts; two holders of one value compare equal at once.
//
// Reading never copies. edit() is the only road to change the value: it first gives the holder a value
// of its own when another holder shares it. A value reachable from two holders is therefore never
// written, which is what makes a copy safe to hand to another thread: the holder that writes is always
// the only one left. use_count() is no synchronisation by itself: a count of one means every other
// holder has let go (their release of the count is ordered before our acquire fence, so their reads are
// over), and a count cannot grow from one except by copying this very holder, which only its owning
// thread does.
//
// A reference edit() hands out stays good while it is held: until end_edits(), copies of this holder
// copy the value instead of sharing it, and assigning to the holder assigns in place. The edit wrapper
// calls end_edits() on the project after each edit, once no such reference is held. A reference got by
// reading, held while the same holder is edited, may still show the value as it was before the edit.
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

template <class T>
class SharedValue {
public:
    SharedValue() = default;  // T{}, without allocating
    // Anything a T is made from, as a T is.
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, SharedValue> && std::is_constructible_v<T, U&&>)
        SharedValue(U&& value)
        : p_(std::make_shared<T>(std::forward<U>(value))) {}
    SharedValue(const SharedValue& other) : p_(other.lent_ ? std::make_shared<T>(*other.p_) : other.p_) {}
    SharedValue(SharedValue&& other) noexcept : p_(std::move(other.p_)), lent_(std::exchange(other.lent_, false)) {}
    ~SharedValue() = default;

    SharedValue& operator=(const SharedValue& other) {
        if (this == &other) return *this;
        if (lent_) {
            // Held references see the new value, as they would on a plain value.
            *p_ = other.get();
            return *this;
        }
        p_ = other.lent_ ? std::make_shared<T>(*other.p_) : other.p_;
        return *this;
    }
    SharedValue& operator=(SharedValue&& other) {
        if (this == &other) return *this;
        if (lent_) {
            *p_ = other.get();
            return *this;
        }
        p_ = std::move(other.p_);
        lent_ = std::exchange(other.lent_, false);
        return *this;
    }

    [[nodiscard]] const T& get() const noexcept { return p_ ? *p_ : empty(); }
    [[nodiscard]] const T& operator*() const noexcept { return get(); }
    [[nodiscard]] const T* operator->() const noexcept { return &get(); }
    operator const T&() const noexcept { return get(); }

    // The value to change, this holder's own.
    [[nodiscard]] T& edit() {
        if (!p_) {
            p_ = std::make_shared<T>();
        } else if (p_.use_count() != 1) {
            p_ = std::make_shared<T>(*p_);
        } else {
#if defined(__SANITIZE_THREAD__)
            // ThreadSanitizer cannot see a fence, so it would take the last readers' reads for races with
            // our writes: there the holder takes a value of its own instead (once per edit), and the old
            // one is let go through the count's own release and acquire, which it does see.
            if (!lent_) p_ = std::make_shared<T>(*p_);
#else
            std::atomic_thread_fence(std::memory_order_acquire);
#endif
        }
        lent_ = true;
        return *p_;
    }
    // No reference from edit() is held any more: copies share the value again.
    void end_edits() noexcept { lent_ = false; }

    // Asks the processor for the value and its count ahead of a copy, a release or a read of this
    // holder: a walk of many holders whose values lie all over memory otherwise waits on each in turn.
    // The count sits just before the value, as make_shared lays them out. Only a hint.
    void prefetch() const noexcept {
        if (!p_) return;
        const auto at = reinterpret_cast<std::uintptr_t>(p_.get());
        __builtin_prefetch(reinterpret_cast<const void*>(at - 16), 1);
        __builtin_prefetch(p_.get());
    }

    // Whether both hold the very same value (a copy that neither has edited since).
    [[nodiscard]] bool shares_with(const SharedValue& other) const noexcept { return p_ == other.p_; }

    friend bool operator==(const SharedValue& a, const SharedValue& b) { return a.p_ == b.p_ || a.get() == b.get(); }
    friend bool operator==(const SharedValue& a, const T& b) { return a.get() == b; }

private:
    static const T& empty() noexcept {
        static const T value{};
        return value;
    }

    std::shared_ptr<T> p_;  // null: T{}
    bool lent_ = false;     // edit() handed out a reference since the last end_edits()
};

}  // namespace core
