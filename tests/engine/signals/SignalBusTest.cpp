/*
 * Checks how SignalBus declares signal types, keeps its subscribers and delivers a fired signal.
 * Most tests share a bus with four declared signals and a log that handlers append to, so one
 * comparison shows both who was called and in what order. A subscriber is either an object with a
 * member function, removed by naming the same pair, or a callable passed to Connect, removed
 * through the ScopedConnection it returns. Several tests change the subscriber list, fire again or
 * throw from within a handler, since delivery has to stay consistent in those cases.
 */
#include "engine/signals/SignalBus.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::SignalBus;
using engine::SignalError;

struct Ping {
    int Value = 0;
};
struct Pong {};
struct Copied {
    // Gives each handler its own copy of the signal. Types without this flag are delivered by
    // reference, so changes made by one handler reach the next.
    static constexpr bool IsValueSignal = true;
    int Value = 0;
};
// Declared with an optional subscriber in the fixture, so firing it to nobody logs nothing.
struct Quiet {};
// Not passed to DeclareSignal in any test, which makes it the trigger for the undeclared-signal
// errors.
struct Undeclared {};

// A subscriber with handlers of both forms, recording what it saw.
struct Listener {
    // Not owned, and used by the handlers without a null check, so it must be set before a signal
    // is fired.
    std::vector<std::string>* log = nullptr;
    std::string name;

    void OnPing(Ping& ping) { log->push_back(name + ":" + std::to_string(ping.Value)); }
    // The added c tells this handler apart from OnPing: listener a logs "ac:7" here and "a:7"
    // there.
    void OnPingConst(const Ping& ping) { log->push_back(name + "c:" + std::to_string(ping.Value)); }
    void OnAny() { log->push_back(name + ":any"); }
};

class SignalBusTest : public ::testing::Test {
protected:
    SignalBusTest() {
        bus.DeclareSignal<Ping>();
        bus.DeclareSignal<Pong>();
        bus.DeclareSignal<Copied>();
        bus.DeclareSignal<Quiet>().OptionalSubscriber();
    }

    SignalBus bus;
    std::vector<std::string> log;
};

TEST_F(SignalBusTest, DeliversInSubscriptionOrderToBothHandlerForms) {
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    // b subscribes ahead of a, and a's two handlers stand on either side of the lambda, so
    // grouping by object or by handler form would give a different log.
    bus.Subscribe<Ping>(&b, &Listener::OnPing);
    bus.Subscribe<Ping>(&a, &Listener::OnAny);
    auto connection = bus.Connect<Ping>([&](const Ping& ping) { log.push_back("lambda:" + std::to_string(ping.Value)); });
    bus.Subscribe<Ping>(&a, &Listener::OnPingConst);

    bus.Fire(Ping{7});

    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:any", "lambda:7", "ac:7"}));
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 4u);
}

TEST_F(SignalBusTest, IdentityIsObjectAndOperation) {
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    bus.Subscribe<Ping>(&a, &Listener::OnPing);
    bus.Subscribe<Ping>(&b, &Listener::OnPing);  // same operation, other object
    bus.Subscribe<Ping>(&a, &Listener::OnAny);   // same object, other operation

    EXPECT_TRUE(bus.TryUnsubscribe<Ping>(&a, &Listener::OnPing));
    // The pair is already gone, so the lenient form reports false instead of throwing.
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(&a, &Listener::OnPing));
    bus.Fire(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:any"}));

    // Unsubscribed pairs can subscribe again, and come last.
    bus.Subscribe<Ping>(&a, &Listener::OnPing);
    log.clear();
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:any", "a:2"}));
}

TEST_F(SignalBusTest, ClassSignalIsSharedAndValueSignalIsCopied) {
    std::vector<int> seen;
    auto c1 = bus.Connect<Ping>([&](Ping& ping) { seen.push_back(ping.Value); ping.Value = 10; });
    auto c2 = bus.Connect<Ping>([&](Ping& ping) { seen.push_back(ping.Value); });
    auto c3 = bus.Connect<Copied>([&](Copied& copied) { seen.push_back(copied.Value); copied.Value = 10; });
    auto c4 = bus.Connect<Copied>([&](Copied& copied) { seen.push_back(copied.Value); });

    Ping ping{1};
    bus.Fire(ping);
    EXPECT_EQ(ping.Value, 10);  // the firer's own instance was delivered

    Copied copied{1};
    bus.Fire(copied);
    EXPECT_EQ(copied.Value, 1);

    // The first Ping handler sees 1 and writes 10, which the second one sees. The first Copied
    // handler also writes 10, but only into its own copy, so the second still sees 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 1, 1}));
}

TEST_F(SignalBusTest, RemovalDuringDeliverySkipsHandlersWhoseTurnHasNotCome) {
    Listener early{&log, "early"};
    Listener late{&log, "late"};
    bus.Subscribe<Ping>(&early, &Listener::OnPing);
    // Declared ahead of the remover so that its lambda can refer to it, and left empty until the
    // connection is assigned below.
    engine::ScopedConnection self;
    auto remover = bus.Connect<Ping>([&] {
        log.push_back("remover");
        bus.TryUnsubscribe<Ping>(&early, &Listener::OnPing);  // already called: no effect now
        bus.TryUnsubscribe<Ping>(&late, &Listener::OnPing);
        self.Disconnect();
    });
    self = bus.Connect<Ping>([&] { log.push_back("self"); });
    bus.Subscribe<Ping>(&late, &Listener::OnPing);

    bus.Fire(Ping{1});
    // The order is early, remover, self, late. The early handler has already run when it is
    // removed, while self and late lose their turn in this same delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"early:1", "remover"}));

    log.clear();
    bus.Fire(Ping{2});
    // The remover repeats its removals here, and they must do nothing now that their targets are
    // gone.
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
}

TEST_F(SignalBusTest, HandlerAddedDuringDeliveryWaitsForTheNextFiring) {
    Listener added{&log, "added"};
    auto adder = bus.Connect<Ping>([&] {
        log.push_back("adder");
        // A count of 1 means that only the adder is present. In the second firing the count is 2,
        // so the same pair is not subscribed twice, which would throw.
        if (bus.SubscriberCount<Ping>() == 1) bus.Subscribe<Ping>(&added, &Listener::OnPing);
    });

    bus.Fire(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
    bus.Fire(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "adder", "added:2"}));
}

TEST_F(SignalBusTest, HandlersMayFireFurtherSignalsInsideTheDelivery) {
    auto first = bus.Connect<Ping>([&](Ping& ping) {
        log.push_back("ping" + std::to_string(ping.Value));
        if (ping.Value < 2) bus.Fire(Ping{ping.Value + 1});  // same type, nested
        bus.Fire(Pong{});
    });
    auto second = bus.Connect<Ping>([&](Ping& ping) { log.push_back("after" + std::to_string(ping.Value)); });
    auto pong = bus.Connect<Pong>([&] { log.push_back("pong"); });

    bus.Fire(Ping{1});

    // Ping 1 fires Ping 2 before going on. The nested delivery runs to its end (ping2, pong,
    // after2), then the outer handler fires its own Pong, and only then does the second handler
    // get Ping 1.
    EXPECT_EQ(log, (std::vector<std::string>{"ping1", "ping2", "pong", "after2", "pong", "after1"}));
}

TEST_F(SignalBusTest, RemovalInsideANestedDeliveryHoldsForTheOuterOne) {
    engine::ScopedConnection victim;
    int nested = 0;
    auto first = bus.Connect<Ping>([&](Ping& ping) {
        // The outer signal carries 0 and the nested one 1, so the recursion stops after one level
        // and the removal happens in the inner delivery.
        if (ping.Value == 0) {
            bus.Fire(Ping{1});  // the nested delivery removes the victim
        } else {
            ++nested;
            victim.Disconnect();
        }
    });
    victim = bus.Connect<Ping>([&] { log.push_back("victim"); });

    bus.Fire(Ping{0});

    EXPECT_EQ(nested, 1);
    // The victim stood behind the first handler in both deliveries, so neither may reach it once
    // it is disconnected.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
}

TEST_F(SignalBusTest, HandlerExceptionLeavesFireAndStopsTheDelivery) {
    bool throwNow = true;
    auto thrower = bus.Connect<Ping>([&] {
        log.push_back("thrower");
        if (throwNow) throw std::runtime_error("handler failed");
    });
    engine::ScopedConnection later;
    // Listening to Pong lets the test remove a Ping handler at a chosen moment after the failed
    // delivery.
    auto remover = bus.Connect<Pong>([&] { later.Disconnect(); });
    later = bus.Connect<Ping>([&] { log.push_back("later"); });

    EXPECT_THROW(bus.Fire(Ping{}), std::runtime_error);
    // The handler named later stands behind the thrower, so the exception keeps it from being
    // called.
    EXPECT_EQ(log, (std::vector<std::string>{"thrower"}));

    // The bus is consistent after the exception: it still delivers, and removals still work.
    throwNow = false;
    bus.Fire(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"thrower", "thrower", "later"}));
    bus.Fire(Pong{});
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
}

TEST_F(SignalBusTest, NoSubscriberWarnsOncePerFiringUnlessOptional) {
    engine::log::LogCapture capture;

    bus.Fire(Quiet{});
    EXPECT_TRUE(capture.Lines().empty());

    bus.Fire(Pong{});
    // Two fragments are matched instead of the whole line, so the check does not depend on how the
    // type name is qualified. The total of one line shows that both matched the same warning.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "SignalBus: fired "), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Pong with no subscriber"), 1);
    EXPECT_EQ(capture.Lines().size(), 1u);

    // A subscriber that left again counts as none.
    { auto connection = bus.Connect<Pong>([] {}); }
    bus.Fire(Pong{});
    // The count is cumulative: one warning from each of the two Pong firings.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Pong with no subscriber"), 2);
}

TEST_F(SignalBusTest, ProgrammingErrorsThrowNamingTheSignal) {
    Listener a{&log, "a"};
    bus.Subscribe<Ping>(&a, &Listener::OnPing);

    struct Case {
        const char* what;
        std::function<void()> action;
        const char* type;
    };
    // The bus holds exactly one subscription, a with OnPing. Subscribing that pair again is
    // therefore a duplicate, and unsubscribing a with OnAny names a pair that was never added.
    const std::vector<Case> cases = {
        {"fire undeclared", [&] { bus.Fire(Undeclared{}); }, "Undeclared"},
        {"subscribe undeclared", [&] { bus.Subscribe<Undeclared>(&a, &Listener::OnAny); }, "Undeclared"},
        {"connect undeclared", [&] { auto c = bus.Connect<Undeclared>([] {}); }, "Undeclared"},
        {"unsubscribe undeclared", [&] { bus.Unsubscribe<Undeclared>(&a, &Listener::OnAny); }, "Undeclared"},
        {"declare twice", [&] { bus.DeclareSignal<Ping>(); }, "Ping"},
        {"subscribe twice", [&] { bus.Subscribe<Ping>(&a, &Listener::OnPing); }, "Ping"},
        {"unsubscribe missing", [&] { bus.Unsubscribe<Ping>(&a, &Listener::OnAny); }, "Ping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the message is inspected too. An exception of another type is not
        // caught here and fails the test.
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const SignalError& error) {
            EXPECT_NE(std::string(error.what()).find(c.type), std::string::npos) << error.what();
            // The text searched for appears in the mangled names of types in an anonymous
            // namespace under the Itanium C++ ABI, so the message must hold the readable name
            // instead.
            EXPECT_EQ(std::string(error.what()).find("N12_GLOBAL__N"), std::string::npos) << "not demangled";
        }
    }

    // Nothing changed: the one subscription is still there and the lenient form does not throw.
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
    EXPECT_FALSE(bus.TryUnsubscribe<Undeclared>(&a, &Listener::OnAny));
    EXPECT_FALSE(bus.TryUnsubscribe<Ping>(&a, &Listener::OnAny));
}

TEST_F(SignalBusTest, ScopedConnectionDisconnectsWhenDestroyedOrMoved) {
    int calls = 0;
    {
        auto connection = bus.Connect<Ping>([&] { ++calls; });
        EXPECT_TRUE(connection.Connected());
        bus.Fire(Ping{});
        // Moving hands the subscription over without ending it: the source reports itself
        // disconnected, and the handler now lives as long as the new object.
        engine::ScopedConnection moved = std::move(connection);
        EXPECT_FALSE(connection.Connected());
        EXPECT_TRUE(moved.Connected());
        bus.Fire(Ping{});
    }
    bus.Fire(Ping{});
    // One call before the move and one after it. The third firing comes after the block has
    // destroyed the connection.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);

    // A service that owns its connection cannot be called after it is gone.
    struct Service {
        // The handler captures this, so the object must keep its address while connected, which
        // holding it by unique_ptr ensures. Since counter is set after connection, no Ping may be
        // fired until construction is complete.
        explicit Service(SignalBus& bus, int& calls)
            : connection(bus.Connect<Ping>([this] { ++*counter; })), counter(&calls) {}
        engine::ScopedConnection connection;
        int* counter;
    };
    auto service = std::make_unique<Service>(bus, calls);
    bus.Fire(Ping{});
    service.reset();
    bus.Fire(Ping{});
    // Only the firing before the reset is added to the earlier 2.
    EXPECT_EQ(calls, 3);
}

TEST(SignalBusLifetime, ConnectionOutlivingItsBusIsHarmless) {
    // Declared outside the block so that the bus is destroyed first. Both the query and the
    // explicit Disconnect below must then work without a bus.
    engine::ScopedConnection connection;
    {
        SignalBus bus;
        bus.DeclareSignal<Ping>();
        connection = bus.Connect<Ping>([] {});
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    connection.Disconnect();
}

TEST(SignalBusDeclarations, ReportedInOrderWithTheirFlag) {
    SignalBus bus;
    bus.DeclareSignal<Pong>().OptionalSubscriber();
    bus.DeclareSignal<Ping>();
    EXPECT_TRUE(bus.IsDeclared<Ping>());
    EXPECT_FALSE(bus.IsDeclared<Quiet>());
    EXPECT_TRUE(bus.IsOptionalSubscriber<Pong>());
    EXPECT_FALSE(bus.IsOptionalSubscriber<Ping>());

    const auto declarations = bus.Declarations();
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[0].Type, std::type_index(typeid(Pong)));
    EXPECT_TRUE(declarations[0].OptionalSubscriber);
    // Searched for as a substring because the name may carry its namespace.
    EXPECT_NE(declarations[1].Name.find("Ping"), std::string::npos);
    EXPECT_FALSE(declarations[1].OptionalSubscriber);
}

}  // namespace
