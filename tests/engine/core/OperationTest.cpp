// Operations called by name check their argument the same way, whatever form they are written in.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace {

// Calls component operations by name with JSON arguments and checks which ran, with what value,
// and what was reported. Each operation leaves a trace in the component, so a test can tell a
// refused call from one that ran. The operations cover const and plain methods, with and without
// an argument, and lambdas that read the JSON themselves.
class Waypoints : public eng::Component {
  KW_COMPONENT(Waypoints, eng::Component)
 public:
  // Mutable because Seat is const and still has to leave a trace.
  mutable std::vector<int> asked;
  std::vector<int> moved;
  int resets = 0;
  mutable int counted = 0;
  /// A const lookup, as a manager's "which seat" operations are.
  eng::SceneObject* Seat(int no) const {
    asked.push_back(no);
    return nullptr;
  }
  void MoveTo(int no) { moved.push_back(no); }
  void Reset() { ++resets; }
  int Count() const { return ++counted; }
};
KW_REGISTER_COMPONENT(Waypoints, "TestWaypoints") {
  t.Operation("Seat", &Waypoints::Seat);
  t.Operation("MoveTo", &Waypoints::MoveTo);
  t.Operation("Reset", &Waypoints::Reset);
  t.Operation("Count", &Waypoints::Count);
  // A lambda reading its JSON carelessly: a type error must not end the game.
  t.Operation("Careless", [](Waypoints& w, const eng::Json& j) { w.moved.push_back(j.get<int>()); });
  // A lambda saying why it refuses.
  t.Operation("Picky", [](Waypoints& w, const eng::Json& j) -> std::string {
    // A non-empty result is the refusal text. It returns before touching moved, so a refused call
    // leaves no trace.
    if (!j.is_string()) return "expected a name";
    // Records the length of the name, so "four" adds 4.
    w.moved.push_back(static_cast<int>(j.get<std::string>().size()));
    return {};
  });
}

struct OperationTest : ::testing::Test {
  void SetUp() override {
    eng::Log::SetEcho(false);
    // Borrowed from the world, which lives as long as the fixture.
    w = &world.CreateObject("Markers").AddComponent<Waypoints>();
  }
  eng::World world;
  Waypoints* w = nullptr;
};

TEST_F(OperationTest, const_and_plain_operations_refuse_an_argument_that_does_not_fit_and_do_not_run) {
  // Text, an array, an object and a number with a fraction: none of them is an integer.
  const eng::Json bad[] = {"abc", eng::Json::array({1, 2}), eng::Json::object({{"a", 1}}), 1.5};
  for (const char* op : {"Seat", "MoveTo", "Careless"}) {
    for (const eng::Json& arg : bad) {
      if (std::string(op) == "Careless" && arg.is_number()) continue;  // it reads 1.5 as 1, as it asks
      std::string refused;
      // True means that the operation exists, even if its argument was refused; the refusal shows
      // only in the text.
      EXPECT_NO_THROW(EXPECT_TRUE(w->CallOperation(op, arg, &refused))) << op << " " << arg.dump();
      EXPECT_FALSE(refused.empty()) << op << " " << arg.dump();
    }
  }
  EXPECT_TRUE(w->asked.empty());
  EXPECT_TRUE(w->moved.empty());
  EXPECT_TRUE(eng::Log::Contains(
      "operation TestWaypoints.Seat on Markers: argument \"abc\" does not fit: expected an integer"));
}

TEST_F(OperationTest, an_argument_that_fits_runs_the_operation_and_none_gives_the_default) {
  std::string refused;
  EXPECT_TRUE(w->CallOperation("Seat", 3, &refused));
  // A null argument reaches an int parameter as 0, hence the {3, 0} below.
  EXPECT_TRUE(w->CallOperation("Seat", nullptr, &refused));
  EXPECT_TRUE(w->CallOperation("MoveTo", 2.0, &refused)) << "a whole number written as a float fits an int";
  EXPECT_TRUE(w->CallOperation("Count", nullptr, &refused));
  EXPECT_TRUE(w->CallOperation("Reset", nullptr, &refused));
  EXPECT_TRUE(w->CallOperation("Picky", "four", &refused));
  // One string goes through all six calls, so a refusal in any of them would show here.
  EXPECT_EQ(refused, "");
  EXPECT_EQ(w->asked, (std::vector<int>{3, 0}));
  EXPECT_EQ(w->moved, (std::vector<int>{2, 4}));
  EXPECT_EQ(w->counted, 1);
  EXPECT_EQ(w->resets, 1);
  // False is kept for a name that no operation has.
  EXPECT_FALSE(w->CallOperation("Fly", nullptr, &refused));
}

TEST_F(OperationTest, a_message_reports_the_first_refusal_and_counts_the_components_that_have_the_operation) {
  std::string refused;
  // The component counts although it refused: the result says who has the operation, not who
  // carried it out.
  EXPECT_EQ(w->GetObject().SendMessage("Picky", 7, &refused), 1);
  EXPECT_EQ(refused, "expected a name");
  // Emptied so that the next check cannot see the earlier refusal.
  refused.clear();
  EXPECT_EQ(w->GetObject().SendMessage("Picky", "ok", &refused), 1);
  EXPECT_EQ(refused, "");
}

}  // namespace
