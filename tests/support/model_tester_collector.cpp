/*
 * Gathers Qt model tester reports while a collector lives. Construction routes all log messages
 * through collect(), which keeps the tester's own warnings and passes the rest on. finish() then
 * restores the previous handler and turns any kept warning into a test failure.
 */
#include "support/model_tester_collector.h"

#include <gtest/gtest.h>

namespace kivelo::test {

namespace {
// The message handler is a plain function: it finds the collector's list here.
QStringList *g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;
} // namespace

ModelTesterCollector::ModelTesterCollector()
{
    // Only one collector may exist at a time, since the static pointer holds just one list.
    Q_ASSERT(!g_warnings);
    g_warnings = &m_warnings;
    g_previous = qInstallMessageHandler(collect);
}

ModelTesterCollector::ModelTesterCollector(QAbstractItemModel *model) : ModelTesterCollector()
{
    check(model);
}

ModelTesterCollector::~ModelTesterCollector()
{
    if (!m_finished)
        finish();
}

void ModelTesterCollector::check(QAbstractItemModel *model)
{
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Warning));
}

void ModelTesterCollector::finish()
{
    m_finished = true;
    // The testers are dropped while collection is still on, so anything they log as they go is
    // still caught.
    m_testers.clear();
    qInstallMessageHandler(g_previous);
    g_warnings = nullptr;
    EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join('\n').toStdString();
}

void ModelTesterCollector::collect(QtMsgType type, const QMessageLogContext &context,
                                   const QString &text)
{
    // Debug messages from the tester category pass through to the previous handler, as does
    // everything logged after finish().
    if (g_warnings && qstrcmp(context.category, "qt.modeltest") == 0 && type != QtDebugMsg) {
        g_warnings->append(text);
        return;
    }
    g_previous(type, context, text);
}

} // namespace kivelo::test
