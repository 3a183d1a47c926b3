#pragma once
// A scripted stand-in for hidapi: a device that can be plugged in and out, input
// reports queued by the test, every write recorded, and a record of misuse (a
// call on a handle that is already closed, a second handle open at once).
#include "hid/HidBackend.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

class FakeHidBackend final : public hid::HidBackend {
public:
    FakeHidBackend();
    ~FakeHidBackend() override;

    // --- the test's side ---
    void plugIn();
    void unplug(); // the open handle's next read fails with -1
    // One result for the reader: these bytes, or -1 for a failed read.
    void queueRead(const QByteArray& bytes);
    void queueReadFailure();
    void setStrings(const QString& manufacturer, const QString& product);
    // open() fails with this reason although the device is plugged in.
    void denyOpen(const QString& reason);
    // Whether write() answers with its length (an unplugged device answers -1 anyway).
    void setWriteResult(int result);

    // Devices the fake lists, each opened by its path. Without any, the fake
    // lists nothing and only open() by identifiers finds its one device.
    void plugInListed(const QString& path, const QString& serial);
    void unplugListed(const QString& path); // its open handle's next read fails
    // The next openPath(path) finds the device gone, as if it had been unplugged
    // between the listing and the open.
    void vanishBeforeOpen(const QString& path);
    // The path each open handle was opened with, in order of opening.
    QStringList openedPaths() const;
    int enumerateCalls() const;

    bool deviceOpen() const;
    int openCalls() const;
    int successfulOpens() const;
    int closeCalls() const;
    QList<QByteArray> writes() const;
    QList<std::uint16_t> openedIds() const; // vendor, product of each open call
    // Calls on closed handles and moments with two handles open; must stay empty.
    QStringList misuse() const;
    // Threads that called open() or readTimeout() since the last clear.
    std::set<QThread*> readerThreads() const;
    void clearReaderThreads();
    // Blocks the calling thread (without running its event loop) until open() has
    // been called this often; false after the time-out.
    bool waitForOpenCalls(int count, int milliseconds) const;
    // Blocks (serving no events) until a device handle is open.
    bool waitForDeviceOpen(int milliseconds) const;

    // --- hid::HidBackend ---
    int init() override { return 0; }
    int exit() override { return 0; }
    hid::HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) override;
    hid::HidDevice* openPath(const QString& path) override;
    int readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                    int milliseconds) override;
    int write(hid::HidDevice* device, const unsigned char* data, std::size_t length) override;
    int manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    int productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    void close(hid::HidDevice* device) override;
    QString openFailureReason() override;
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;

private:
    struct Handle {
        int id = 0;
        bool open = false;
        bool lost = false; // unplugged while open
        QString path;      // empty when opened by identifiers
    };
    struct Listed {
        hid::HidDeviceInfo info;
        bool present = true;
        bool vanishBeforeOpen = false;
    };
    hid::HidDevice* addHandle(const QString& path);                  // with m_mutex held
    Handle* checkedHandle(hid::HidDevice* device, const char* call); // with m_mutex held
    static int copyString(const QString& text, wchar_t* buffer, std::size_t maxLength);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_present = false;
    QString m_denyReason;
    QString m_lastFailure;
    std::vector<Listed> m_listed;
    QStringList m_openedPaths;
    int m_enumerateCalls = 0;
    std::deque<Handle> m_handles; // never shrinks, so a stale pointer stays checkable
    struct ScriptedRead {
        bool fails = false;
        QByteArray bytes;
    };
    std::deque<ScriptedRead> m_reads;
    QString m_manufacturer = QStringLiteral("Manufacturer");
    QString m_product = QStringLiteral("Product");
    int m_writeResult = 0; // 0: the length written
    int m_openCalls = 0;
    int m_successfulOpens = 0;
    int m_closeCalls = 0;
    QList<QByteArray> m_writes;
    QList<std::uint16_t> m_openedIds;
    QStringList m_misuse;
    std::set<QThread*> m_readerThreads;
};
