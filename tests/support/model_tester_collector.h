#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>
#include <memory>
#include <vector>

namespace kivelo::test {

/// The one way the tests run Qt's model tester: it checks models and fails
/// the running test with what the testers found, without stopping the test
/// binary. The tester reports through warnings of its own category
/// (qt.modeltest); from construction until `finish()` (or the end of the
/// scope) those are collected here, every other message goes on to the
/// handler that was there before. One collector at a time.
///
///     ModelTesterCollector models(&model); // checked until the end of the scope
class ModelTesterCollector
{
public:
    ModelTesterCollector();
    /// Checks `model` from now until `finish()`.
    explicit ModelTesterCollector(QAbstractItemModel *model);
    /// Finishes if `finish()` was not called.
    ~ModelTesterCollector();
    ModelTesterCollector(const ModelTesterCollector &) = delete;
    ModelTesterCollector &operator=(const ModelTesterCollector &) = delete;

    /// Checks `model` from now until `finish()`.
    void check(QAbstractItemModel *model);

    /// Drops the testers, gives messages back to the previous handler, and
    /// fails the running test if any tester reported a fault.
    void finish();

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QStringList m_warnings;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    bool m_finished = false;
};

} // namespace kivelo::test
