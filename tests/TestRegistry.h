#pragma once
// Lets one test executable per area hold several QObject test classes.
// Each test file ends with KSD_REGISTER_TEST(ClassName); the shared main runs them all.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<TestFactory>& registeredTests()
{
    static std::vector<TestFactory> tests;
    return tests;
}

struct TestRegistration {
    explicit TestRegistration(TestFactory factory) { registeredTests().push_back(std::move(factory)); }
};

} // namespace testing_support

#define KSD_REGISTER_TEST(Class)                                                                             \
    static const testing_support::TestRegistration ksdRegistration_##Class(                                  \
        [] { return std::unique_ptr<QObject>(new Class); })
