// Objects and components: class names, names, ownership, notifications, creation order.
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Timer.h"

namespace {

// Adds nothing of its own; it gives the class-name and inheritance checks a level between
// TComponent and a further subclass.
class TQuimbelProbe : public TComponent {
public:
    using TComponent::TComponent;
};

namespace inner {
class CClockProbe : public TQuimbelProbe {
public:
    using TQuimbelProbe::TQuimbelProbe;
};
} // namespace inner

// Records its destruction in a shared log.
class Logged : public TComponent {
public:
    // Stores a pointer to the caller's log, which must outlive the component because the
    // destructor writes to it.
    Logged(TComponent* owner, std::vector<std::string>* log, const char* name)
        : TComponent(owner), m_log(log) {
        SetName(name);
    }
    // Name() is still usable here, since the base part is destroyed after this body has run. What
    // the component owns is also still alive at this point.
    ~Logged() override { m_log->push_back(Name()); }

private:
    std::vector<std::string>* m_log;
};

// Keeps a pointer to another component and drops it when told it is gone.
class Watcher : public TComponent {
public:
    using TComponent::TComponent;
    // Registers for the other component's removal. Without that call, two components with no
    // common owner would have no link through which the news could come.
    void Watch(TComponent* c) {
        m_watched = c;
        FreeNotification(c);
    }
    TComponent* Watched() const { return m_watched; }
    // Counts matching removals, so a test can tell one notice from a repeated one.
    int removals = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // The pointer is only compared, not followed, because the component is on its way out.
        // Clearing the member means that a second notice for the same component would not be
        // counted.
        if (op == opRemove && c == m_watched) {
            m_watched = nullptr;
            ++removals;
        }
    }

private:
    TComponent* m_watched = nullptr;
};

} // namespace

TEST(ClassName, IsTheMostDerivedClassWithoutNamespaces) {
    TComponent plain(nullptr);
    TQuimbelProbe probe(nullptr);
    inner::CClockProbe clock(nullptr);
    TTimer timer(nullptr);
    // Asking through a base reference shows that the answer depends on the object's real type. The
    // enclosing namespace "inner" must not appear in it.
    const TComponent& asBase = clock;
    EXPECT_EQ(plain.ClassName(), "TComponent");
    EXPECT_EQ(probe.ClassName(), "TQuimbelProbe");
    EXPECT_EQ(asBase.ClassName(), "CClockProbe");
    EXPECT_EQ(timer.ClassName(), "TTimer");
    EXPECT_TRUE(asBase.InheritsFrom<TQuimbelProbe>());
    EXPECT_FALSE(plain.InheritsFrom<TQuimbelProbe>());
}

// A name may be empty; otherwise it starts with an ASCII letter or an underscore and goes on with
// letters, digits or underscores. Spaces, hyphens, a leading digit and bytes above ASCII are
// refused.
TEST(ComponentName, ValidityTable) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"", true},
        {"Quimbel0", true},
        {"_x", true},
        {"EPoziom", true},
        {"a_1_b", true},
        {"0", false},
        {"1abc", false},
        {"a b", false},
        {"a-b", false},
        {"\xB9"
         "a",
         false},
        {"Pozio\xB3", false},
        {" x", false},
    };
    for (const Case& c : cases) {
        // A new component for each row starts without a name, so the empty name after a refusal
        // proves that nothing was stored.
        TComponent comp(nullptr);
        if (c.valid) {
            EXPECT_NO_THROW(comp.SetName(c.name)) << c.name;
            EXPECT_EQ(comp.Name(), c.name);
        } else {
            EXPECT_THROW(comp.SetName(c.name), EComponentError) << c.name;
            EXPECT_EQ(comp.Name(), "") << "a refused name leaves the old one";
        }
    }
}

TEST(ComponentName, UniqueAmongTheOwnersComponentsIgnoringCase) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("EPoziom");
    EXPECT_THROW(b->SetName("EPoziom"), EComponentError);
    EXPECT_THROW(b->SetName("epoziom"), EComponentError);
    EXPECT_EQ(b->Name(), "");
    // Several unnamed components are fine; renaming to a case variant of one's own name too.
    auto* c = new TComponent(&owner);
    EXPECT_EQ(c->Name(), "");
    // The check must leave out the component being renamed, or a change of case would clash with
    // itself.
    EXPECT_NO_THROW(a->SetName("EPOZIOM"));
    // Under another owner the same name is free.
    TComponent other(nullptr);
    auto* d = new TComponent(&other);
    EXPECT_NO_THROW(d->SetName("EPoziom"));
    // Moving it to the first owner would clash, and it stays where it was.
    EXPECT_THROW(owner.InsertComponent(d), EComponentError);
    // The refused insertion must fail before the component leaves its present owner, so that it is
    // not left without one.
    EXPECT_EQ(d->Owner(), &other);
}

TEST(ComponentName, FindComponentIgnoresCaseAndOnlySeesOwned) {
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    child->SetName("QuimbelData");
    auto* grandchild = new TComponent(child);
    grandchild->SetName("Deep");
    EXPECT_EQ(owner.FindComponent("quimbeldata"), child);
    EXPECT_EQ(owner.FindComponent("QUIMBELDATA"), child);
    // "Deep" belongs to the child, not to the owner: the search covers direct components and does
    // not go down the tree.
    EXPECT_EQ(owner.FindComponent("Deep"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(child->Tag(), 0);
}

TEST(ComponentOwnership, OwnerDestroysOwnedLastFirst) {
    // The log is declared outside the inner block because the destructors write to it when that
    // block ends.
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Logged(&owner, &log, "A");
        auto* b = new Logged(&owner, &log, "B");
        new Logged(b, &log, "B1");
        new Logged(&owner, &log, "C");
        EXPECT_EQ(owner.ComponentCount(), 3);
    }
    // B1 belongs to B, so it does not count among the owner's three. B logs itself in its own
    // destructor body before its base part destroys B1, hence B before B1.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "B1", "A"}));
}

TEST(ComponentOwnership, DestroyedComponentLeavesItsOwnersList) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("A");
    b->SetName("B");
    // Deleting a component by hand is allowed: it takes itself off the owner's list, and the later
    // one moves from index 1 to 0.
    delete a;
    // Stops the test if the count is wrong, since the next line reads index 0.
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->ComponentIndex(), 0);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
    EXPECT_THROW(owner.Components(1), EInvalidOperation);
    // The name is free again.
    auto* again = new TComponent(&owner);
    EXPECT_NO_THROW(again->SetName("A"));
}

TEST(ComponentOwnership, FreeNotificationTellsBothSides) {
    Watcher watcher(nullptr);
    auto* edit = new TComponent(nullptr);
    watcher.Watch(edit);
    // The watched component goes first, so the watcher gets its notice and clears its pointer.
    delete edit;
    EXPECT_EQ(watcher.Watched(), nullptr);
    EXPECT_EQ(watcher.removals, 1);

    // The other way round: the watched one outlives its watcher and forgets it (its destructor
    // would otherwise notify freed memory), while a later watcher still hears of it once.
    auto* survivor = new TComponent(nullptr);
    auto* second = new Watcher(nullptr);
    second->Watch(survivor);
    delete second;
    Watcher third(nullptr);
    // Registers after the second watcher is gone. One removal on the third shows that the earlier
    // registration neither blocks nor doubles the new one.
    third.Watch(survivor);
    delete survivor;
    EXPECT_EQ(third.removals, 1);
    EXPECT_EQ(third.Watched(), nullptr);
}

namespace {

// Logs its life as text together with the value of error, which differs by phase: 0 before the
// constructor body, 7 after it and -1 once destruction has begun. The logged number thus tells at
// what point an event ran.
class TDataProbe : public TDataModule {
public:
    explicit TDataProbe(TComponent* owner, std::vector<std::string>* log) : TDataModule(owner), m_log(log) {
        // The handlers capture this and read error when they run, so they report the value of that
        // moment.
        OnCreate = [this](TObject*) { m_log->push_back("OnCreate error=" + std::to_string(error)); };
        OnDestroy = [this](TObject*) { m_log->push_back("OnDestroy error=" + std::to_string(error)); };
        error = 7; // set by the constructor body, after the base constructor
    }
    ~TDataProbe() override {
        // Changed at the start of the destructor, so an OnDestroy that came too late would log -1
        // instead of 7.
        error = -1;
        m_log->push_back("~TDataProbe");
    }
    int error = 0;

private:
    std::vector<std::string>* m_log;
};

} // namespace

TEST(ComponentLifecycle, OnCreateAfterConstructorChainOnDestroyBeforeDestructors) {
    std::vector<std::string> log;
    // OnCreate cannot run from the base constructor, where the derived body has not yet run.
    // NewComponent is therefore used here in place of a plain new, and the event is in the log by
    // the time it returns.
    auto* dm = NewComponent<TDataProbe>(nullptr, &log);
    EXPECT_EQ(log, (std::vector<std::string>{"OnCreate error=7"}));
    dm->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"OnCreate error=7", "OnDestroy error=7", "~TDataProbe"}));
}

TEST(ComponentLifecycle, OwnerRunsOnDestroyOfWhatItOwns) {
    std::vector<std::string> log;
    {
        // The module is left to its owner. When app leaves the block, OnDestroy must still come
        // before the destructor, just as with an explicit Free.
        TComponent app(nullptr);
        NewComponent<TDataProbe>(&app, &log);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"OnCreate error=7", "OnDestroy error=7", "~TDataProbe"}));
}

TEST(ComponentLifecycle, FreeAndNilClearsThePointer) {
    std::vector<std::string> log;
    TDataProbe* dm = NewComponent<TDataProbe>(nullptr, &log);
    FreeAndNil(dm);
    EXPECT_EQ(dm, nullptr);
    // The three entries are OnCreate, OnDestroy and the destructor, so the object was really
    // destroyed and not merely forgotten.
    EXPECT_EQ(log.size(), 3u);
    FreeAndNil(dm); // null: nothing happens
    EXPECT_EQ(log.size(), 3u);
}

TEST(Persistent, AssignOfTheBaseRefuses) {
    TComponent a(nullptr), b(nullptr);
    // A plain component has no rule for copying another, so the attempt raises an error instead of
    // silently doing nothing.
    EXPECT_THROW(a.Assign(b), EConvertError);
}
