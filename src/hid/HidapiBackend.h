#pragma once
// The backend of the real program: every call goes to hidapi.
#include "hid/DeviceCallGate.h"
#include "hid/HidBackend.h"

#include <QString>
#include <mutex>

namespace hid {

class HidapiBackend final : public HidBackend {
public:
    HidapiBackend();

    int init() override;
    int exit() override;
    HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) override;
    HidDevice* openPath(const QString& path) override;
    int readTimeout(HidDevice* device, unsigned char* data, std::size_t length, int milliseconds) override;
    int write(HidDevice* device, const unsigned char* data, std::size_t length) override;
    int manufacturerString(HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    int productString(HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    void close(HidDevice* device) override;
    std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    QString openFailureReason() override;

    // Whether the hidapi this was built against lets a write overlap a read.
    static bool overlapAllowed();

    // The version of the hidapi the program runs with.
    static QString libraryVersion();

    // How long one read slice lasts when reads and writes must take turns: the
    // longest a write waits for the reader.
    static constexpr int ReadSliceMs = 5;

private:
    QString explainOpenFailure(std::uint16_t vendorId, std::uint16_t productId, const QString& libraryError);
    // Empty when the node is gone: a device unplugged since it was listed is no
    // failure to tell anyone about.
    static QString explainNodeFailure(const QString& path, const QString& libraryError);
    void setOpenFailureReason(const QString& reason);

    // One device per program, so one gate serves every handle.
    DeviceCallGate m_gate;
    std::mutex m_reasonMutex;
    QString m_openFailureReason;
};

} // namespace hid
