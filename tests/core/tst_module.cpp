// The program's modules as the loader finds them: from the build's module folder for an
// executable of the build tree, each one's interface version checked at every request, and a
// module that is not there, of another version or without the entry asked for refused with a
// reason that names it.
#include "core/Module.h"
#include "core/PrintModule.h"

#include <QDir>
#include <QTest>

using namespace tvm;

class TestModule final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBuildsModulesLoad()
    {
        QCOMPARE(moduleFolder(), QDir::cleanPath(QStringLiteral(TVM_BUILD_MODULE_DIR)));
        QString why;
        QVERIFY2(printModule(why) != nullptr, qPrintable(why));
        QVERIFY2(moduleEntry("workbook", "tvm_new_workbook_writer", 1, why) != nullptr, qPrintable(why));
        // Asked again, the same module answers from memory.
        QCOMPARE(moduleEntry("print", "tvm_print_module", PrintModule::kInterface, why),
                 moduleEntry("print", "tvm_print_module", PrintModule::kInterface, why));
    }

    void refusalsNameTheModule_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("iface");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QByteArray("nosuch") << QByteArray("tvm_nosuch") << 1
                                 << QStringLiteral("/libtavimar-nosuch.so is not installed");
        QTest::newRow("another version")
            << QByteArray("print") << QByteArray("tvm_print_module") << PrintModule::kInterface + 1
            << QStringLiteral("/libtavimar-print.so belongs to another version of the program");
        QTest::newRow("no such entry")
            << QByteArray("print") << QByteArray("tvm_no_entry") << PrintModule::kInterface
            << QStringLiteral("/libtavimar-print.so has no entry tvm_no_entry");
    }

    void refusalsNameTheModule()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, entry);
        QFETCH(int, iface);
        QFETCH(QString, said);
        QString why;
        QCOMPARE(moduleEntry(module.constData(), entry.constData(), iface, why), nullptr);
        QVERIFY2(why.startsWith(QStringLiteral("the program's module ")), qPrintable(why));
        QVERIFY2(why.endsWith(said), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestModule)
#include "tst_module.moc"
