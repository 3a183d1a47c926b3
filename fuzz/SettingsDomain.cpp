#include "SettingsDomain.h"

#include <QMap>
#include <cmath>

namespace fuzzing {

using config::SettingKind;

namespace {

QString describe(const config::SettingInfo& info, const QVariant& value, const char* what)
{
    return QStringLiteral("%1 = %2: %3")
        .arg(QLatin1String(info.controlName), value.toString(), QLatin1String(what));
}

} // namespace

QString outsideDomain(const config::Settings& settings)
{
    QMap<int, int> checkedInGroup;
    for (const config::SettingInfo& info : config::allSettings()) {
        const QVariant value = settings.value(info.id);
        switch (info.kind) {
        case SettingKind::List: {
            if (value.typeId() != QMetaType::Int)
                return describe(info, value, "not an item index");
            const int index = value.toInt();
            if (index < -1 || index > static_cast<int>(info.maximum))
                return describe(info, value, "no such item");
            break;
        }
        case SettingKind::Radio:
        case SettingKind::Check:
            if (value.typeId() != QMetaType::Bool)
                return describe(info, value, "not a checked state");
            if (info.kind == SettingKind::Radio && value.toBool() && ++checkedInGroup[info.radioGroup] > 1)
                return describe(info, value, "a second checked button in its group");
            break;
        case SettingKind::Float: {
            if (value.typeId() != QMetaType::Double)
                return describe(info, value, "not a number");
            const double number = value.toDouble();
            if (!std::isfinite(number) || number < info.minimum || number > info.maximum)
                return describe(info, value, "outside the bounds");
            if (config::Settings::normalisedNumber(info.id, number) != number)
                return describe(info, value, "not on the edit's decimals");
            break;
        }
        case SettingKind::Text:
            if (value.typeId() != QMetaType::QString)
                return describe(info, value, "not a text");
            break;
        }
    }
    return {};
}

QString delaysNotBytes(const config::Settings& settings)
{
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        for (const config::SettingId id : {ids.delayOn, ids.delayOff}) {
            bool whole = false;
            const int delay = settings.text(id).toInt(&whole);
            if (!whole || delay < 0 || delay > 255 || QString::number(delay) != settings.text(id))
                return describe(config::settingInfo(id), settings.text(id), "not a byte's delay");
        }
    }
    return {};
}

} // namespace fuzzing
