#pragma once
// Named actions: unit values that a key binding or a menu entry fires and that handlers on elements
// (or application-wide) receive. Each action type has a name ("vexel::PlayPause"), a type identity
// that routes it to its handlers, a boxed copy, and equality by type. A process-wide registry builds
// an action from its name. UI thread only, except the registry, which is filled before the UI starts
// and then only read.
//
//   GUI_ACTIONS(vexel, PlayPause, Split)   // at namespace scope, outside any namespace
//   → struct vexel::PlayPause, vexel::Split, named "vexel::PlayPause" ..., registered at start-up.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// A value unique to each action type.
using ActionTypeId = const void*;

class Action {
public:
    virtual ~Action() = default;
    virtual std::string_view name() const = 0;
    virtual ActionTypeId type_id() const = 0;
    virtual std::unique_ptr<Action> boxed_clone() const = 0;
    // True exactly when the other action has the same type (actions carry no data).
    bool eq(const Action& other) const { return type_id() == other.type_id(); }
};

// The identity of an action type T.
template <class T>
ActionTypeId action_type_id() {
    static const char tag = 0;
    return &tag;
}

// Base of the unit action types: name and identity come from the type.
template <class T>
class UnitAction : public Action {
public:
    std::string_view name() const override { return T::action_name(); }
    ActionTypeId type_id() const override { return action_type_id<T>(); }
    std::unique_ptr<Action> boxed_clone() const override { return std::make_unique<T>(); }
};

// The built-in no-op action: a binding to it does nothing except keep its keystroke from reaching
// bindings further out, so that the key reaches the focused text field as typing.
struct NoAction final : UnitAction<NoAction> {
    static std::string_view action_name() { return "NoAction"; }
};

bool is_no_action(const Action& a);

class ActionRegistry {
public:
    using Builder = std::function<std::unique_ptr<Action>()>;

    // Adds one record. False (and nothing added) when the name is taken.
    bool add(std::string name, ActionTypeId type, Builder build);
    template <class T>
    bool add() {
        return add(std::string(T::action_name()), action_type_id<T>(), [] { return std::make_unique<T>(); });
    }

    // A new action of the type registered under `name`; null when no record has that name. A JSON
    // value that comes with the name is ignored: actions carry no data.
    std::unique_ptr<Action> build(std::string_view name) const;
    bool contains(std::string_view name) const;
    std::vector<std::string_view> names() const;  // in name order
    // The registered name of a type; empty when the type is not registered.
    std::string_view name_of(ActionTypeId type) const;

private:
    struct Record {
        ActionTypeId type;
        Builder build;
    };
    std::map<std::string, Record, std::less<>> records_;
};

// The process-wide registry. Registration happens during static initialisation and start-up,
// before any window opens; lookups afterwards.
ActionRegistry& action_registry();

// Registers T in the process-wide registry; used by GUI_ACTIONS.
template <class T>
struct ActionRegistration {
    ActionRegistration() { action_registry().add<T>(); }
};

}  // namespace gui

#define GUI_DETAIL_ACTION_STRUCT(ns, T)                               \
    struct T final : ::gui::UnitAction<T> {                           \
        static std::string_view action_name() { return #ns "::" #T; } \
    };                                                                \
    inline const ::gui::ActionRegistration<T> gui_action_registration_##T{};

#define GUI_DETAIL_EXPAND(x) x
#define GUI_DETAIL_FE_1(m, ns, a) m(ns, a)
#define GUI_DETAIL_FE_2(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_1(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_3(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_2(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_4(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_3(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_5(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_4(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_6(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_5(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_7(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_6(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_8(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_7(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_9(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_8(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_10(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_9(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_11(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_10(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_12(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_11(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_13(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_12(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_14(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_13(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_15(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_14(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_16(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_15(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_17(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_16(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_18(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_17(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_19(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_18(m, ns, __VA_ARGS__))
#define GUI_DETAIL_FE_20(m, ns, a, ...) m(ns, a) GUI_DETAIL_EXPAND(GUI_DETAIL_FE_19(m, ns, __VA_ARGS__))
#define GUI_DETAIL_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                        NAME, ...)                                                                                 \
    NAME
#define GUI_DETAIL_FOR_EACH(m, ns, ...)                                                                             \
    GUI_DETAIL_EXPAND(GUI_DETAIL_PICK(                                                                              \
        __VA_ARGS__, GUI_DETAIL_FE_20, GUI_DETAIL_FE_19, GUI_DETAIL_FE_18, GUI_DETAIL_FE_17, GUI_DETAIL_FE_16,      \
        GUI_DETAIL_FE_15, GUI_DETAIL_FE_14, GUI_DETAIL_FE_13, GUI_DETAIL_FE_12, GUI_DETAIL_FE_11, GUI_DETAIL_FE_10, \
        GUI_DETAIL_FE_9, GUI_DETAIL_FE_8, GUI_DETAIL_FE_7, GUI_DETAIL_FE_6, GUI_DETAIL_FE_5, GUI_DETAIL_FE_4,       \
        GUI_DETAIL_FE_3, GUI_DETAIL_FE_2, GUI_DETAIL_FE_1)(m, ns, __VA_ARGS__))

// Declares up to 20 unit action types in namespace `ns`, each named "ns::Type" and registered in the
// process-wide registry before main() runs. Use it more than once for longer lists.
#define GUI_ACTIONS(ns, ...)                                       \
    namespace ns {                                                 \
    GUI_DETAIL_FOR_EACH(GUI_DETAIL_ACTION_STRUCT, ns, __VA_ARGS__) \
    }
