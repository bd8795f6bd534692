/*
 * Offers the time zones Qt knows as ZoneRules for the game clock. NamedZone turns an id into a
 * QtZone, which answers from the QTimeZone it holds, and gives nullptr for an id Qt does not know.
 * ZoneOfSetting turns that nullptr into a Failure, so a bad name in a setting is reported instead
 * of passed on.
 */
#include "runtime/qt/named_zone.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <algorithm>
#include <memory>

#include "runtime/failure.h"
#include "runtime/system_zone.h"

namespace qor {

namespace {

class QtZone final : public ZoneRules {
  public:
    explicit QtZone(QTimeZone zone) : zone_(std::move(zone)) {}

    int OffsetSecondsAt(Instant instant) const override {
        // Qt counts from the Unix epoch, so that epoch's place on the Instant scale is taken off
        // first.
        const qint64 unixMs = instant.ms - kUnixEpochMs;
        return zone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(unixMs, QTimeZone::utc()));
    }

  private:
    QTimeZone zone_;
};

}  // namespace

std::vector<std::string> KnownZoneNames() {
    std::vector<std::string> names;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        names.push_back(id.toStdString());
    std::sort(names.begin(), names.end());
    // unique drops only neighbouring duplicates, so the sort has to come before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

SharedZone NamedZone(std::string_view name) {
    const QByteArray id(name.data(), static_cast<qsizetype>(name.size()));
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id)) return nullptr;
    QTimeZone zone(id);
    if (!zone.isValid()) return nullptr;
    return std::make_shared<QtZone>(std::move(zone));
}

SharedZone ZoneOfSetting(const ClockSetting &setting) {
    if (setting.zone.empty()) return SystemZone();
    SharedZone zone = NamedZone(setting.zone);
    if (zone == nullptr) throw Failure(kUnknownZone + setting.zone);
    return zone;
}

}  // namespace qor
