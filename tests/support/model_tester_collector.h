#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>
#include <memory>
#include <vector>

namespace kivelo::test {

/// Checks models with Qt's model tester and fails the running test with what
/// the testers found. The tester reports through warnings of its own category
/// (qt.modeltest); from construction until `finish()` those are collected
/// here, every other message goes on to the handler that was there before.
/// One collector at a time.
class ModelTesterCollector
{
public:
    ModelTesterCollector();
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
