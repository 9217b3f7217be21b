#include "engine/Delegate.h"

#include <gtest/gtest.h>
#include <string>

using engine::Delegate;
using engine::Multicast;

namespace {

std::string trace;
void A() {
    trace += "a";
}
void B() {
    trace += "b";
}

struct Listener {
    int hits = 0;
    void Hit(int n) { hits += n; }
};

class DelegateTest : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
};

TEST_F(DelegateTest, RaisesInOrderAndRemovesByIdentity) {
    Multicast<> m;
    m.Invoke(); // empty: nothing happens
    m += A;
    m += B;
    m += A;
    m.Invoke();
    EXPECT_EQ(trace, "aba");
    m -= A; // the last one added goes
    trace.clear();
    m.Invoke();
    EXPECT_EQ(trace, "ab");
    m -= B;
    m -= B; // not there any more: no effect
    trace.clear();
    m.Invoke();
    EXPECT_EQ(trace, "a");
}

TEST_F(DelegateTest, AssignmentReplacesTheList) {
    Multicast<> m;
    m += A;
    m += A;
    m = B;
    m.Invoke();
    EXPECT_EQ(trace, "b");
    EXPECT_EQ(m.Count(), 1u);
}

TEST_F(DelegateTest, BoundMembersAndLambdasCompareByTargetAndCapture) {
    Listener x, y;
    Multicast<int> m;
    m += Delegate<void(int)>::Bind(&x, &Listener::Hit);
    m += Delegate<void(int)>::Bind(&y, &Listener::Hit);
    m.Invoke(2);
    EXPECT_EQ(x.hits, 2);
    EXPECT_EQ(y.hits, 2);
    m -= Delegate<void(int)>::Bind(&x, &Listener::Hit);
    m.Invoke(1);
    EXPECT_EQ(x.hits, 2);
    EXPECT_EQ(y.hits, 3);

    auto make = [](Listener* l) { return Delegate<void(int)>([l](int n) { l->hits -= n; }); };
    m += make(&x);
    m -= make(&y); // a different capture: nothing removed
    EXPECT_EQ(m.Count(), 2u);
    m -= make(&x);
    EXPECT_EQ(m.Count(), 1u);
}

TEST_F(DelegateTest, RemovalAndAdditionDuringARaiseAreSafe) {
    Multicast<> m;
    // The first callback removes the second and adds a third; the second is not called, the third only next
    // time.
    static Multicast<>* self = nullptr;
    self = &m;
    m = Delegate<void()>([] {
        trace += "1";
        *self -= B;
        *self += A;
    });
    m += B;
    m.Invoke();
    EXPECT_EQ(trace, "1");
    trace.clear();
    m.Invoke(); // now: first callback, then A (B was removed; the callback adds another A)
    EXPECT_EQ(trace, "1a");
}

// A list of one callback is raised on its own path; changing the list from inside must behave as with more.
Multicast<>* raised = nullptr;
void ReplacesTheList() {
    trace += "r";
    *raised = B;
}
void RemovesItselfAndAddsA() {
    trace += "s";
    *raised -= RemovesItselfAndAddsA;
    *raised += A;
}

TEST_F(DelegateTest, ALoneCallbackMayChangeTheListWhileItRuns) {
    // Each callback runs once; what it put in is heard from the next raise on.
    struct Case {
        void (*callback)();
        const char* heard;
    };
    for (Case c : {Case{ReplacesTheList, "rb"}, Case{RemovesItselfAndAddsA, "sa"}}) {
        Multicast<> m;
        m = Delegate<void()>(c.callback);
        raised = &m;
        trace.clear();
        m.Invoke();
        m.Invoke();
        EXPECT_EQ(trace, c.heard);
        EXPECT_EQ(m.Count(), 1u);
    }

    // A callback that empties its list still reads what it captured afterwards.
    Multicast<> m;
    raised = &m;
    int heard = 0;
    int* into = &heard;
    m = Delegate<void()>([into] {
        raised->Clear();
        *into += 1;
    });
    m.Invoke();
    m.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(m.Empty());
}

// A raise from inside a raise: an entry removed during them stays a hole until the outer raise ends, so the
// outer raise goes on from where it was.
Multicast<>* nested = nullptr;
void RemovesAAndRaisesAgain() {
    trace += "x";
    static bool inside = false;
    if (!inside) {
        inside = true;
        *nested -= A;
        nested->Invoke();
        inside = false;
    }
}
void C() {
    trace += "c";
}
void D() {
    trace += "d";
}

TEST_F(DelegateTest, ANestedRaiseLeavesTheHolesToTheOuterOne) {
    Multicast<> m;
    nested = &m;
    m += A;
    m += RemovesAAndRaisesAgain;
    m += C;
    m += D;
    m.Invoke();
    EXPECT_EQ(trace, "axxcdcd");
    EXPECT_EQ(m.Count(), 3u);
    trace.clear();
    m -= RemovesAAndRaisesAgain; // closed up: removal outside a raise takes the entry out at once
    m.Invoke();
    EXPECT_EQ(trace, "cd");
}

TEST_F(DelegateTest, CopiesAreIndependentValues) {
    Multicast<> m;
    for (int i = 0; i < 6; ++i) { // past the inline capacity
        m += A;
    }
    Multicast<> copy = m;
    copy += B;
    m.Invoke();
    EXPECT_EQ(trace, "aaaaaa");
    trace.clear();
    copy.Invoke();
    EXPECT_EQ(trace, "aaaaaab");
}

} // namespace
