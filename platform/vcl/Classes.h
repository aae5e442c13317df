#pragma once
// Objects, components and the event types of the class library.
//
// Ownership: a component joins its owner's list when constructed and leaves it when destroyed;
// an owner destroys what it owns, last first. Objects whose BeforeDestruction matters (forms and
// data modules fire OnDestroy there) are destroyed with Free() — or by their owner, which uses
// Free() — so that OnDestroy still sees the whole object. A plain `delete` skips
// BeforeDestruction, because by the time a base destructor runs the derived parts are gone.
//
// Creation: NewComponent<T>(args...) constructs and then runs AfterConstruction(), so a form's
// or data module's OnCreate sees the finished object (the derived constructors have run).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/win/WinTypes.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // Exact name of the most-derived class, without namespaces ("TQuimbelShowExer").
    AnsiString ClassName() const;

    // Run by NewComponent after the whole constructor chain.
    virtual void AfterConstruction() {}
    // Run by Free before the destructor chain.
    virtual void BeforeDestruction() {}

    // BeforeDestruction, then delete. Use FreeAndNil for a pointer that may be null.
    void Free();

    // Type test: derived classes included.
    template <class T> bool InheritsFrom() const { return dynamic_cast<const T*>(this) != nullptr; }
};

// Deletes through Free and clears the pointer.
template <class T> void FreeAndNil(T*& object) {
    T* p = object;
    object = nullptr;
    if (p) p->Free();
}

class TPersistent : public TObject {
public:
    // Copies another object's values; the base raises EConvertError ("Cannot assign").
    virtual void Assign(const TPersistent& source);
};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return m_owner; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const; // EListError-like EInvalidOperation out of range
    int ComponentIndex() const;              // position in the owner's list, -1 without owner

    // "" is always allowed. Otherwise an identifier (letter or '_', then letters, digits, '_'),
    // unique among the owner's components ignoring case; else EComponentError. A control whose
    // caption or text equalled the old name takes the new one (NameChanged).
    const AnsiString& Name() const { return m_name; }
    void SetName(const AnsiString& name);

    // Owned component by name, ignoring case; null when absent or name is "".
    TComponent* FindComponent(const AnsiString& name) const;

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Asks to be told (Notification(this-component, opRemove)) when `other` is destroyed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Moving between owners; the constructor and destructor use these.
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // True from the start of destruction: no events, no focus changes.
    bool Destroying() const { return m_destroying; }

    // Marks destruction begun. Overrides that fire events call it after them.
    void BeforeDestruction() override { m_destroying = true; }

protected:
    // Told when an owned component or one asked for with FreeNotification goes away.
    virtual void Notification(TComponent* component, TOperation operation) {}
    // After a rename; controls copy the name into an equal caption here.
    virtual void NameChanged(const AnsiString& oldName, const AnsiString& newName) {}
    // Destroys the owned components, last first (the destructor does this too).
    void DestroyComponents();

private:
    void ValidateRename(const AnsiString& name) const;

    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies; // both directions: who tells whom
    AnsiString m_name;
    int m_tag = 0;
    bool m_destroying = false;
};

// Constructs T and runs AfterConstruction once the whole constructor chain has run.
template <class T, class... A> T* NewComponent(A&&... args) {
    T* object = new T(std::forward<A>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        object->Free();
        throw;
    }
    return object;
}

// Whether `name` is a valid component name (an identifier; "" is not one).
bool IsValidIdent(const AnsiString& name);

// ---- Events -------------------------------------------------------------------------------

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A small set of TShiftStateFlag, as the class library's set type.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftStateFlag> flags) {
        for (auto f : flags)
            m_bits |= 1u << f;
    }
    bool Contains(TShiftStateFlag f) const { return m_bits & (1u << f); }
    TShiftState& operator<<(TShiftStateFlag f) {
        m_bits |= 1u << f;
        return *this;
    }
    TShiftState& operator>>(TShiftStateFlag f) {
        m_bits &= ~(1u << f);
        return *this;
    }
    bool Empty() const { return m_bits == 0; }
    bool operator==(const TShiftState&) const = default;
    unsigned Bits() const { return m_bits; }
    static TShiftState FromBits(unsigned bits) {
        TShiftState s;
        s.m_bits = bits;
        return s;
    }

private:
    unsigned m_bits = 0;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
