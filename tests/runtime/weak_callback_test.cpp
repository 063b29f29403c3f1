/*
 * Checks that callbacks tied to an owner or a flag fall silent once the owner is destroyed or the
 * flag revoked. Each test counts the calls that get through in variables that outlive the owner,
 * so one call too many shows as a wrong number.
 */
#include "runtime/weak_callback.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/closure.h"

namespace {

struct Owner : nbase::SupportWeakCallback {};

TEST(WeakCallback, CallbacksOfADeadOwnerDoNothing) {
  auto owner = std::make_unique<Owner>();
  int calls = 0;
  auto first = owner->MakeWeakCallback([&calls] { return ++calls > 0; });
  auto second = owner->MakeWeakCallback([&calls](int add) { calls += add; });
  EXPECT_TRUE(first());
  second(10);
  EXPECT_EQ(calls, 11);
  EXPECT_FALSE(first.Expired());

  owner.reset();  // one flag shared by both: both go silent
  // Had the lambda run it would return true (12 > 0), so this false comes from the expired
  // callback itself.
  EXPECT_FALSE(first());
  second(10);
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(first.Expired());
  EXPECT_TRUE(second.Expired());
}

TEST(WeakCallback, SurvivesConversionToAClosureAndCopies) {
  auto owner = std::make_unique<Owner>();
  int calls = 0;
  nbase::WeakCallback<nbase::StdClosure> weak = owner->MakeWeakCallback([&calls] { ++calls; });
  // A plain closure knows nothing of owners, so the check must travel inside the converted
  // callable.
  nbase::StdClosure closure = weak;
  auto copy = weak;
  closure();
  copy();
  EXPECT_EQ(calls, 2);
  owner.reset();
  closure();
  copy();
  EXPECT_EQ(calls, 2);
}

TEST(WeakCallbackFlag, RevokeSilencesOnlyItsGroupAndANewGroupStarts) {
  Owner owner;
  nbase::WeakCallbackFlag group;
  int group_calls = 0;
  int owner_calls = 0;
  auto before = group.MakeWeakCallback([&] { ++group_calls; });
  auto of_owner = owner.MakeWeakCallback([&] { ++owner_calls; });

  group.Revoke();
  before();
  of_owner();
  auto after = group.MakeWeakCallback([&] { ++group_calls; });
  after();
  // Called while the new group is alive: a revoked callback must not come back with it.
  before();

  EXPECT_EQ(group_calls, 1);  // only the callback made after the revocation ran
  EXPECT_EQ(owner_calls, 1);
  EXPECT_TRUE(before.Expired());
  EXPECT_FALSE(after.Expired());
}

TEST(SupportWeakCallback, NoFlagUntilTheFirstCallbackAndCopiesDoNotShareIt) {
  Owner owner;
  EXPECT_FALSE(owner.HasWeakFlag());
  int calls = 0;
  auto of_original = owner.MakeWeakCallback([&] { ++calls; });
  EXPECT_TRUE(owner.HasWeakFlag());

  auto copy = std::make_unique<Owner>(owner);
  EXPECT_FALSE(copy->HasWeakFlag());
  auto of_copy = copy->MakeWeakCallback([&] { ++calls; });
  copy.reset();  // the copy's death must not silence the original's callbacks
  of_original();
  of_copy();
  // The one call is of_original's; of_copy died with the copy.
  EXPECT_EQ(calls, 1);
}

}  // namespace
