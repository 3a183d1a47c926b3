// The two preferences in the Windows registry: only a REG_DWORD counts, any other
// type of value counts as absent, and "lang" is stored as a REG_DWORD. The values
// are written and read back with the registry's own calls, under a key of the
// test's own, never under the user's.
#include "Preferences.h"
#include "TestRegistry.h"
#include "common/PreferenceStore.h"

#include <QCoreApplication>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Checks how the stored language and service mode are read from and written to the registry, using
// values of a chosen type planted by writeValue() and inspected by typeOf(). initTestCase() points
// the preference store at a key named after the process, so prefs::read() and
// prefs::storeLanguageIndex() work on the same key as the direct registry calls. cleanup() removes
// that key after each row, and cleanupTestCase() sets the store back to its previous place.
// Outside Windows the whole class is skipped.
enum class ValueType { Absent, Dword, Qword, Text };

#ifdef Q_OS_WIN
const wchar_t* const kParentKey = L"Software\\VEK";

std::wstring testKeyName()
{
    // The process id keeps two test runs going at the same time from sharing a key.
    return L"KSD-Devo-Test-" + std::to_wstring(QCoreApplication::applicationPid());
}

std::wstring testKeyPath()
{
    return std::wstring(kParentKey) + L"\\" + testKeyName();
}

// Absent still creates the key and returns true but writes no value, so a row for a missing value
// runs through the same code as the others.
bool writeValue(const wchar_t* name, ValueType type, int number)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, testKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LSTATUS status = ERROR_SUCCESS;
    switch (type) {
    case ValueType::Absent:
        break;
    case ValueType::Dword: {
        const DWORD value = static_cast<DWORD>(number);
        status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        break;
    }
    case ValueType::Qword: {
        // Eight bytes whose lower half, on little-endian Windows, reads as the same number. Only a
        // look at the type can tell it from a REG_DWORD.
        const unsigned long long value = static_cast<unsigned long long>(number);
        status = RegSetValueExW(key, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        break;
    }
    case ValueType::Text: {
        const std::wstring text = std::to_wstring(number);
        // The size is in bytes and includes the terminating zero: "2" takes (1 + 1) * 2 = 4 bytes.
        status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        break;
    }
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// The registry type of `name` under the test's key, 0 when it is not there.
DWORD typeOf(const wchar_t* name, DWORD* value)
{
    DWORD type = 0;
    // Four bytes are just enough for a one-digit REG_SZ with its zero, such as the "7" used below.
    // Longer data makes the call fail, and the result is then 0 as for a missing value.
    DWORD size = sizeof *value;
    if (RegGetValueW(HKEY_CURRENT_USER, testKeyPath().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, value,
                     &size) != ERROR_SUCCESS)
        return 0;
    return type;
}

void deleteTestKey()
{
    HKEY parent = nullptr;
    // A missing parent key means there is nothing to delete. The parent itself is kept, since only
    // the test's own subkey is removed.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kParentKey, 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return;
    RegDeleteTreeW(parent, testKeyName().c_str());
    RegCloseKey(parent);
}
#endif

} // namespace

class TestRegistryPreferences : public QObject {
    Q_OBJECT

private:
    QString m_previousStore;

private slots:
    void initTestCase()
    {
#ifndef Q_OS_WIN
        // A skip in initTestCase() skips all the test functions of the class.
        QSKIP("The registry exists on Windows only; elsewhere the preferences are a text file");
#else
        // Noted before the redirect, because afterwards the store would already name the test's
        // key.
        m_previousStore = prefs::openStore().fileName();
        prefs::redirectStore(QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromStdWString(testKeyPath()),
                             QSettings::NativeFormat);
#endif
    }
    void cleanupTestCase()
    {
#ifdef Q_OS_WIN
        deleteTestKey();
        prefs::redirectStore(m_previousStore);
#endif
    }
    void cleanup()
    {
#ifdef Q_OS_WIN
        deleteTestKey();
#endif
    }

    void onlyDwordsCount_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << int(ValueType::Absent) << 0;
        // 2 is what gets written, so an expected 0 stands for a value that was ignored.
        QTest::newRow("REG_DWORD") << int(ValueType::Dword) << 2;
        QTest::newRow("REG_QWORD counts as absent") << int(ValueType::Qword) << 0;
        QTest::newRow("REG_SZ counts as absent") << int(ValueType::Text) << 0;
    }
    void onlyDwordsCount()
    {
#ifdef Q_OS_WIN
        QFETCH(int, type);
        QFETCH(int, expected);
        QVERIFY(writeValue(L"lang", ValueType(type), 2));
        QVERIFY(writeValue(L"intern", ValueType(type), prefs::ServiceModeCode));
        const prefs::Preferences read = prefs::read();
        QCOMPARE(read.languageIndex, expected);
        // Both preferences are written with the same type, so they are taken or ignored together.
        QCOMPARE(read.internMode, expected == 0 ? 0 : prefs::ServiceModeCode);
#endif
    }

    void languageIsStoredAsDword_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("no value yet") << int(ValueType::Absent);
        QTest::newRow("over a REG_SZ") << int(ValueType::Text);
    }
    void languageIsStoredAsDword()
    {
#ifdef Q_OS_WIN
        QFETCH(int, before);
        QVERIFY(writeValue(L"lang", ValueType(before), 1));
        // A REG_SZ that storing the language must leave alone; had it been rewritten as a number,
        // its type would show it.
        QVERIFY(writeValue(L"intern", ValueType::Text, 7));
        QVERIFY(prefs::storeLanguageIndex(3));
        DWORD value = 0;
        QCOMPARE(typeOf(L"lang", &value), DWORD(REG_DWORD));
        // Has to be checked before the next typeOf() call, which overwrites the variable.
        QCOMPARE(value, DWORD(3));
        QCOMPARE(typeOf(L"intern", &value), DWORD(REG_SZ)); // never written
#endif
    }
};

KSD_REGISTER_TEST(TestRegistryPreferences);
#include "tst_registry.moc"
