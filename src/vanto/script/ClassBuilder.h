/*
 * Fills a ClassInfo through chained calls. Each binding call finds or creates a member by name and
 * kind, wraps the C++ callable with detail::MakeMethod or detail::MakeStatic, and stores the
 * result in that member. Constructors, methods and static functions append an overload, so
 * repeating a name extends it; properties and events set the getter instead. Fields are small
 * lambdas handed to the property calls. The thunks are given the address of the member's fullName,
 * so a member must stay in place once it is made.
 */
#pragma once
// The fluent builder of a bound class (see Bind.h for its use).
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "vanto/script/Thunks.h"

namespace vanto::script {

template <class T>
class ClassBuilder {
public:
    using Names = std::initializer_list<const char*>;
    // Keeps a reference only: the ClassInfo must outlive the builder.
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class... A>
    ClassBuilder& Constructor(Names names = {}) {
        // Value types are returned by value and everything else in a shared_ptr, so the script
        // shares ownership of what it constructs.
        auto f = [](Plain<A>... a) {
            // Value types are often aggregates, which clang before 16 cannot build from parentheses.
            if constexpr (kValueType<T> && std::is_aggregate_v<T>)
                return T{std::move(a)...};
            else if constexpr (kValueType<T>)
                return T(std::move(a)...);
            else
                return std::make_shared<T>(std::move(a)...);
        };
        // All constructors share the one member "New": Constructor<>() followed by
        // Constructor<int>() leaves it with two overloads.
        auto& m = info_.Member(MemberInfo::Kind::Constructor, "New");
        m.overloads.push_back(detail::MakeStatic(f, &m.fullName, names));
        return *this;
    }
    template <class F>
    ClassBuilder& Method(const std::string& name, F f, Names names = {}) {
        auto& m = info_.Member(MemberInfo::Kind::Method, name);
        m.overloads.push_back(detail::MakeMethod(std::move(f), &m.fullName, names));
        return *this;
    }
    template <class F>
    ClassBuilder& StaticFunction(const std::string& name, F f, Names names = {}) {
        auto& m = info_.Member(MemberInfo::Kind::StaticMethod, name);
        m.overloads.push_back(detail::MakeStatic(std::move(f), &m.fullName, names));
        return *this;
    }
    // For the annotations: the result of the method's latest overload is of the type the script passes
    // as parameter `param` (0-based, without self), as in `go:GetComponent(VantoEngine.UI.Button)`.
    ClassBuilder& ResultOfTypeArgument(const std::string& name, int param) {
        // An instance method is preferred to a static one of the same name. The method must be
        // bound before this call, otherwise it throws.
        MemberInfo* m = info_.Find(name, false);
        if (!m) m = info_.Find(name, true);
        if (!m || m->overloads.empty()) throw std::logic_error("no method " + info_.fullName + "." + name + " to mark");
        m->typeParam = param;
        // The index of the overload added last: after two Method calls with one name it is 1.
        // There is one mark per member, so a later call moves it.
        m->typeParamOverload = static_cast<int>(m->overloads.size()) - 1;
        return *this;
    }
    // Getter: member function or lambda(Self<T>); setter: member function or lambda(Self<T>, value).
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(const std::string& name, G get, S set = nullptr) {
        auto& m = info_.Member(MemberInfo::Kind::Property, name);
        m.getter = detail::MakeMethod(std::move(get), &m.fullName, {});
        if constexpr (!std::is_null_pointer_v<S>) m.setter = detail::MakeMethod(std::move(set), &m.fullName, {});
        // The type is read from the getter's signature, its first result; a getter that returns
        // nothing gives "nil".
        m.type = m.getter->sig.returns.empty() ? "nil" : m.getter->sig.returns[0];
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    ClassBuilder& StaticProperty(const std::string& name, G get, S set = nullptr) {
        auto& m = info_.Member(MemberInfo::Kind::StaticProperty, name);
        m.getter = detail::MakeStatic(std::move(get), &m.fullName, {});
        if constexpr (!std::is_null_pointer_v<S>) m.setter = detail::MakeStatic(std::move(set), &m.fullName, {});
        m.type = m.getter->sig.returns.empty() ? "nil" : m.getter->sig.returns[0];
        return *this;
    }
    // A data member; read-only when const.
    template <class V, class C>
    ClassBuilder& Field(const std::string& name, V C::*field) {
        using D = std::remove_const_t<V>;
        // A field of an object type is returned by reference, so the getter hands on the field
        // itself; other types are returned as a copy.
        auto get = [field](Self<T> s) -> std::conditional_t<kObjectType<D>, D&, D> { return s.p->*field; };
        if constexpr (std::is_const_v<V>)
            return Property(name, get);
        else
            return Property(name, get, [field](Self<T> s, const D& v) { s.p->*field = v; });
    }
    template <class V>
    ClassBuilder& StaticField(const std::string& name, V* var) {
        using D = std::remove_const_t<V>;
        // The pointer is captured, not the value, so each read sees the current value and the
        // variable must outlive the binding.
        auto get = [var]() -> D { return *var; };
        if constexpr (std::is_const_v<V>)
            return StaticProperty(name, get);
        else
            return StaticProperty(name, get, [var](const D& v) { *var = v; });
    }
    template <class E, class C>
    ClassBuilder& Event(const std::string& name, E C::*ev) {
        auto& m = info_.Member(MemberInfo::Kind::Event, name);
        // The reference points at the event inside the object, so it must not be used after the
        // object is gone.
        auto get = [ev](Self<T> s) { return detail::EventRef{&(s.p->*ev), &detail::EventOf<E>::Ops::ops, 1}; };
        m.getter = detail::MakeMethod(get, &m.fullName, {});
        m.type = detail::EventOf<E>::Name();
        return *this;
    }
    template <class E>
    ClassBuilder& StaticEvent(const std::string& name, E* ev) {
        auto& m = info_.Member(MemberInfo::Kind::StaticEvent, name);
        // There is no self here: the address is fixed at binding time, so the event must outlive
        // the binding.
        auto get = [ev]() { return detail::EventRef{ev, &detail::EventOf<E>::Ops::ops, 0}; };
        m.getter = detail::MakeStatic(get, &m.fullName, {});
        m.type = detail::EventOf<E>::Name();
        return *this;
    }

private:
    ClassInfo& info_;
};

}  // namespace vanto::script
