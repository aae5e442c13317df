/*
 * Gives objects a readable class name and links components into an ownership tree with unique
 * names. A component sits in its owner's list and points back through m_owner; the two are changed
 * together when it is inserted, removed or destroyed. Separate two-way m_freeNotifies links let
 * components hear of each other's end wherever they are owned. Destruction cuts those links first,
 * then destroys the owned components, then leaves the owner, so that these lists keep no pointer
 * to a dead object.
 */
#include "platform/vcl/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/rtl/SysUtils.h"

namespace {

// "platform::(anonymous namespace)::TFoo<int>" -> "TFoo<int>": the last name outside brackets.
AnsiString StripNamespaces(const std::string& name) {
    // Depth counts the open < and (, so a :: inside them does not move start:
    // "ns::TBox<std::string>" gives "TBox<std::string>".
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(unsigned char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

} // namespace

// typeid follows the dynamic type, so inside a constructor or destructor this names the class
// whose body is running. If demangling fails, the mangled name is used.
AnsiString TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    // The demangler's buffer comes from malloc and belongs to the caller; after a failed call the
    // pointer is null and free does nothing.
    std::free(demangled);
    return StripNamespaces(full);
}

void TObject::Free() {
    BeforeDestruction();
    delete this;
}

void TPersistent::Assign(const TPersistent& source) {
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

bool IsValidIdent(const AnsiString& name) {
    if (name.empty() || !IsIdentStart(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return IsIdentChar(static_cast<unsigned char>(c)); });
}

TComponent::TComponent(TComponent* owner) {
    // Runs before the derived constructors, so the owner's Notification receives a component that
    // is still a bare TComponent without a name.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    m_destroying = true;
    // Whoever asked to hear of this component's end hears it now, while the list is intact.
    while (!m_freeNotifies.empty()) {
        // The link is cut on both sides before the call, so the handler may change these lists and
        // the other's destructor will not call back into this object.
        TComponent* other = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        auto& theirs = other->m_freeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // DestroyComponents clears m_owner beforehand, so this runs for a component destroyed on its
    // own.
    if (m_owner) m_owner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EInvalidOperation("List index out of bounds (" + IntToStr(index) + ")");
    return m_components[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!m_owner) return -1;
    auto& list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::ValidateRename(const AnsiString& name) const {
    if (name.empty()) return;
    if (!IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
    if (!m_owner) return;
    // Skipping this component allows a rename that changes case alone, such as edit1 to Edit1.
    for (TComponent* sibling : m_owner->m_components)
        if (sibling != this && AnsiSameText(sibling->m_name, name))
            throw EComponentError("A component named " + name + " already exists");
}

void TComponent::SetName(const AnsiString& name) {
    if (name == m_name) return;
    // Throws before anything has changed, so a refused name leaves the old one in place.
    ValidateRename(name);
    AnsiString old = m_name;
    m_name = name;
    NameChanged(old, name);
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    // Unnamed components hold "", so without this test the first of them would match.
    if (name.empty()) return nullptr;
    for (TComponent* c : m_components)
        if (AnsiSameText(c->m_name, name)) return c;
    return nullptr;
}

// Fills both lists, so whichever of the two dies first tells the other. Repeated calls add no
// second entry.
void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), other) == m_freeNotifies.end())
        m_freeNotifies.push_back(other);
    if (std::find(other->m_freeNotifies.begin(), other->m_freeNotifies.end(), this) ==
        other->m_freeNotifies.end())
        other->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    m_freeNotifies.erase(std::remove(m_freeNotifies.begin(), m_freeNotifies.end(), other),
                         m_freeNotifies.end());
    auto& theirs = other->m_freeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->m_owner == this) return;
    // The name must be free in the new owner before anything moves.
    if (!component->m_name.empty()) {
        for (TComponent* c : m_components)
            if (AnsiSameText(c->m_name, component->m_name))
                throw EComponentError("A component named " + component->m_name + " already exists");
    }
    // A name clash has thrown by now, leaving the component with its old owner. From here the old
    // owner is told opRemove, then this one opInsert.
    if (component->m_owner) component->m_owner->RemoveComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->m_owner != this) return;
    m_components.erase(std::remove(m_components.begin(), m_components.end(), component), m_components.end());
    component->m_owner = nullptr;
    Notification(component, opRemove);
}

void TComponent::DestroyComponents() {
    // Each component is unlinked before Free, so its destructor does not call RemoveComponent on
    // this owner. Reading back() afresh each time copes with a destructor that destroys siblings
    // as well.
    while (!m_components.empty()) {
        TComponent* c = m_components.back();
        m_components.pop_back();
        c->m_owner = nullptr;
        c->Free();
    }
}
