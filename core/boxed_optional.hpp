/*
 * Holds an optional value in its own heap allocation, with a null pointer standing for absence.
 * Copying allocates a new value or assigns into the one already there, while moving only hands
 * over the pointer. Constructors, assignments and comparisons also accept std::nullopt,
 * std::optional and plain values, each through its own overload.
 */
#pragma once
// An optional value kept behind a pointer: absent, it costs the pointer alone. For the fields a record
// seldom has, so that the many records of a large project (each as large as the largest kind of clip)
// are the size of what they hold. It copies deeply and reads like std::optional, so code that names
// the field reads the same.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace core {

template <class T>
class BoxedOptional {
public:
    using value_type = T;

    BoxedOptional() noexcept = default;
    BoxedOptional(std::nullopt_t) noexcept {}
    // The exclusions keep this overload from capturing arguments meant for the others; without the
    // first, a non-const BoxedOptional would match here better than the copy constructor.
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, BoxedOptional> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> && std::is_constructible_v<T, U&&>)
        BoxedOptional(U&& value)
        : p_(std::make_unique<T>(std::forward<U>(value))) {}
    BoxedOptional(const std::optional<T>& other) : p_(other ? std::make_unique<T>(*other) : nullptr) {}
    BoxedOptional(std::optional<T>&& other) : p_(other ? std::make_unique<T>(std::move(*other)) : nullptr) {}
    BoxedOptional(const BoxedOptional& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
    // The source is left absent, unlike a moved-from std::optional, which still holds a moved-from
    // value. The held object itself does not move, so references to it stay valid under the new
    // owner.
    BoxedOptional(BoxedOptional&&) noexcept = default;
    ~BoxedOptional() = default;

    BoxedOptional& operator=(const BoxedOptional& other) {
        if (this != &other) assign_from(other.p_.get());
        return *this;
    }
    BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(std::nullopt_t) noexcept {
        p_.reset();
        return *this;
    }
    BoxedOptional& operator=(const std::optional<T>& other) {
        assign_from(other ? &*other : nullptr);
        return *this;
    }
    // Moves the value out of other, which itself stays engaged.
    BoxedOptional& operator=(std::optional<T>&& other) {
        if (!other) p_.reset();
        else if (p_) *p_ = std::move(*other);
        else p_ = std::make_unique<T>(std::move(*other));
        return *this;
    }
    // Assigns into the held value when there is one, so T must be assignable from U as well as
    // constructible from it.
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, BoxedOptional> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> && std::is_constructible_v<T, U&&> &&
             std::is_assignable_v<T&, U&&>) BoxedOptional&
    operator=(U&& value) {
        if (p_) *p_ = std::forward<U>(value);
        else p_ = std::make_unique<T>(std::forward<U>(value));
        return *this;
    }

    [[nodiscard]] bool has_value() const noexcept { return p_ != nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Access through * and -> makes no check, so the caller must know that a value is present;
    // value() throws instead. A const box gives only const access to its value, which a plain
    // unique_ptr would not.
    [[nodiscard]] T& operator*() noexcept { return *p_; }
    [[nodiscard]] const T& operator*() const noexcept { return *p_; }
    [[nodiscard]] T* operator->() noexcept { return p_.get(); }
    [[nodiscard]] const T* operator->() const noexcept { return p_.get(); }
    [[nodiscard]] T& value() {
        if (!p_) throw std::bad_optional_access();
        return *p_;
    }
    [[nodiscard]] const T& value() const {
        if (!p_) throw std::bad_optional_access();
        return *p_;
    }
    template <class U>
    [[nodiscard]] T value_or(U&& other) const {
        return p_ ? *p_ : static_cast<T>(std::forward<U>(other));
    }
    // The new value is built before the old one is released, so a throwing constructor leaves the
    // old value in place. References to the old value end here, even though assignment would have
    // kept them.
    template <class... Args>
    T& emplace(Args&&... args) {
        p_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *p_;
    }
    void reset() noexcept { p_.reset(); }
    // A copy as a plain optional, for code that hands the value on as one.
    [[nodiscard]] std::optional<T> optional() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }

    // Compares values, not pointers: two absent boxes are equal, and an absent one differs from
    // any present one.
    friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) {
        if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
        return *a.p_ == *b.p_;
    }
    friend bool operator==(const BoxedOptional& a, std::nullopt_t) noexcept { return !a.p_; }
    friend bool operator==(const BoxedOptional& a, const std::optional<T>& b) {
        if (!a.p_ || !b) return !a.p_ && !b;
        return *a.p_ == *b;
    }
    // An absent box equals no plain value. The exclusions leave the other kinds of operand to the
    // overloads above.
    template <class U>
    requires(!std::is_same_v<U, BoxedOptional> && !std::is_same_v<U, std::nullopt_t> &&
             !std::is_same_v<U, std::optional<T>>) friend bool
    operator==(const BoxedOptional& a, const U& b) {
        return a.p_ && *a.p_ == b;
    }

private:
    // Copies into the existing allocation when both sides have a value, so references to the held
    // object survive. A null other means absent.
    void assign_from(const T* other) {
        if (!other) p_.reset();
        else if (p_) *p_ = *other;
        else p_ = std::make_unique<T>(*other);
    }

    std::unique_ptr<T> p_;  // null: absent
};

}  // namespace core
