// The sign commands of the "Communications" group, the search for the sign and the link settings.
#include "gui/editor/borvqtdialog.h"

#include "core/base/seams.h"
#include "core/sign/comportqt.h"
#include "core/sign/serialports.h"
#include "core/sign/signsession.h"
#include "gui/editor/portcombobox.h"
#include "gui/widgets/dialogs.h"
#include "link/signlink.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <memory>

#include "gui/editor/messagetextedit.h"

namespace {

// The status bar's clock text, in the window's language (the sign's own date texts are not these).
constexpr const char* kDayNames[] = {"",
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "lundi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "mardi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "mercredi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "jeudi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "vendredi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "samedi"),
                                     QT_TRANSLATE_NOOP("BorvQtDialog", "dimanche")};
constexpr const char* kMonthNames[] = {"",
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "janvier"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "fevrier"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "mars"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "avril"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "mai"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "juin"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "juillet"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "aout"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "septembre"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "octobre"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "novembre"),
                                       QT_TRANSLATE_NOOP("BorvQtDialog", "decembre")};

QString temperatureText(int raw) {
    return BorvQtDialog::tr("T°C=%1°C")
        .arg(QString::asprintf("%2.1f", borv::signreply::temperatureCelsius(raw)));
}

QString versionText(float version) {
    return BorvQtDialog::tr("Version %1").arg(QString::asprintf("%1.2f", double(version)));
}

QByteArray portName(int number) {
    return "COM" + QByteArray::number(number);
}

} // namespace

void BorvQtDialog::showStatus(const QString& text, int ms) {
    if (!statusBar) return;
    statusBar->showMessage(text, ms);
}

void BorvQtDialog::sayNoAnswer() {
    // A line that went down says more than a sign that is silent.
    if (lineLost)
        showStatus(tr("%1 Borvane perdu : vérifiez la connexion").arg(portLabel()), 0);
    else
        showStatus(tr("Le Borvane ne répond pas sur %1").arg(portLabel()), 5000);
}

void BorvQtDialog::restartTempTimer() {
    tempTimer->start(25000);
}

void BorvQtDialog::loadSettings() {
    QString problem;
    if (const std::optional<borv::LinkSettings> settings =
            borv::readSettingsFile(borv::settingsFilePath(), &problem)) {
        linkSettings = *settings;
        if (settings->comPort) comPortNumber = *settings->comPort;
        portPath = settings->portPath;
        cmbDebit->setCurrentIndex(4);
        if (settings->eepromType) {
            cmbEEprom->setCurrentIndex(*settings->eepromType);
            cmbEEPROM(*settings->eepromType);
        }
    } else if (!problem.isEmpty()) {
        settingsUnreadable = problem;
        Dialogs::fileError(this, tr("Réglages non lus : %1").arg(problem));
    }

    // Which device each entry opens, with or without a settings file.
    borv::applyPortDevices(linkSettings);
    QStringList tips;
    for (int n = 1; n <= borv::kMappedPorts; ++n) {
        const QString device = QString::fromLocal8Bit(borv::portDevice(portName(n)));
        cmbCOM->setItemData(n - 1, device, Qt::ToolTipRole);
        tips << tr("COM%1 : %2").arg(n).arg(device);
    }
    cmbCOM->setToolTip(tips.join('\n'));
    refreshPortList();
    if (auto* ports = qobject_cast<PortComboBox*>(cmbCOM))
        connect(ports, &PortComboBox::popupAboutToShow, this, &BorvQtDialog::refreshPortList,
                Qt::UniqueConnection);

    // A choice is written at once, so that a file that cannot take it is reported while the
    // window is up; after the form's own slots, which make the choice.
    connect(cmbCOM, &QComboBox::activated, this, &BorvQtDialog::storeSettings, Qt::UniqueConnection);
    connect(cmbEEprom, &QComboBox::activated, this, &BorvQtDialog::storeSettings, Qt::UniqueConnection);
}

bool BorvQtDialog::saveSettings(QString* problem) {
    // A file that was there but could not be read is not replaced by what the editor guessed.
    if (!settingsUnreadable.isEmpty()) {
        if (problem) *problem = settingsUnreadable;
        return false;
    }
    linkSettings.comPort = comPortNumber;
    linkSettings.portPath = portPath;
    linkSettings.baudRate = cmbDebit->currentIndex();
    linkSettings.eepromType = cmbEEprom->currentIndex();
    return borv::writeSettingsFile(borv::settingsFilePath(), linkSettings, problem);
}

void BorvQtDialog::storeSettings() {
    QString problem;
    // Left in place like the result of looking for the sign, which it replaces.
    if (!saveSettings(&problem)) showStatus(tr("Réglages non enregistrés : %1").arg(problem), 0);
}

BorvQtDialog::PortOpening BorvQtDialog::openPort(const QByteArray& name) {
    // The port is the worker's while a command runs, and the line's events come from there: a
    // hang-up shows at once; the port reopened by the next command looks for the sign again before
    // that command goes on (once: a line that drops again during the search does not start another).
    comPort.setLineWatcher([this, searching = false](borv::ComPort::LineEvent event) mutable {
        if (event == borv::ComPort::LineEvent::HungUp) {
            session->report([this] {
                lineLost = true;
                showStatus(tr("%1 Borvane perdu : vérifiez la connexion").arg(portLabel()), 0);
            });
        } else if (!searching) {
            searching = true;
            const borv::SignSession::Search found = session->search();
            searching = false;
            session->report([this, found] {
                lineLost = false;
                showSearch(found);
            });
        }
    });
    PortOpening opening;
    opening.opened = comPort.openForSign(name.constData()) == 1;
    if (!opening.opened) opening.reason = borv::openErrorText(comPort);
    return opening;
}

void BorvQtDialog::openComPort() {
    lineLost = false;
    const PortOpening opening = openPort(currentPortName());
    selectCurrentPort();
    if (!opening.opened) showOpenError(opening.reason, false);
}

void BorvQtDialog::showOpenError(const QString& reason, bool userChoice) {
    QString text =
        tr("Problème d'ouverture du port %1\nPort %1 déjà ouvert\nou inexistant !").arg(portLabel());
    // The port layer knows which device it tried and why it failed.
    if (!reason.isEmpty()) text += '\n' + reason;
    if (userChoice) text += tr("\nModifier le port COM");
    Dialogs::critical(this, text);
}

void BorvQtDialog::setStatusBar(QStatusBar* bar) {
    statusBar = bar;
    detectSign();
}

void BorvQtDialog::detectSign() {
    auto found = std::make_shared<borv::SignSession::Search>();
    session->run([found](borv::SignSession& s) { *found = s.search(); },
                 [this, found] { showSearch(*found); });
}

void BorvQtDialog::showSearch(const borv::SignSession::Search& found) {
    if (found.found) {
        showInfo(found.info, false);
        showClock(clockText(), found.clockSet);
        showStatus(tr("Borvane Détecté sur %1").arg(portLabel()), 0);
    } else {
        showStatus(tr("%1 Borvane non détecté : vérifiez la connexion").arg(portLabel()), 0);
    }
}

QByteArray BorvQtDialog::currentPortName() const {
    return portPath.isEmpty() ? portName(comPortNumber) : portPath;
}

QString BorvQtDialog::portLabel() const {
    return QString::fromLocal8Bit(currentPortName());
}

namespace {
// n when the name is one of the four entries' own, "COM1" .. "COM4"; else 0.
int comEntry(const QByteArray& name) {
    for (int n = 1; n <= borv::kMappedPorts; ++n)
        if (name.compare(portName(n), Qt::CaseInsensitive) == 0) return n;
    return 0;
}
} // namespace

void BorvQtDialog::refreshPortList() {
    const QSignalBlocker quiet(cmbCOM);
    const int shown = cmbCOM->currentIndex();
    while (cmbCOM->count() > borv::kMappedPorts)
        cmbCOM->removeItem(borv::kMappedPorts);
    const QString inUse = QString::fromLocal8Bit(portPath);
    bool listed = false;
    for (const borv::SerialPortEntry& port : borv::listSerialPorts()) {
        const QString device = port.device();
        cmbCOM->addItem(port.description.isEmpty() ? device : tr("%1 — %2").arg(port.description, device),
                        device);
        cmbCOM->setItemData(cmbCOM->count() - 1,
                            port.systemPath == device ? device : tr("%1 (%2)").arg(device, port.systemPath),
                            Qt::ToolTipRole);
        listed = listed || device == inUse;
    }
    // A device that was chosen stays choosable while it is unplugged.
    if (!inUse.isEmpty() && !listed && !comEntry(portPath)) cmbCOM->addItem(inUse, inUse);
    cmbCOM->addItem(tr("Autre port…"));
    // The popup is as wide as the longest name, however narrow the group keeps the box.
    cmbCOM->view()->setMinimumWidth(cmbCOM->view()->sizeHintForColumn(0) + 2 * cmbCOM->view()->frameWidth());
    if (shown >= 0 && shown < borv::kMappedPorts) cmbCOM->setCurrentIndex(shown);
    selectCurrentPort();
}

void BorvQtDialog::selectCurrentPort() {
    if (const int n = comEntry(portPath)) {
        cmbCOM->setCurrentIndex(n - 1);
        return;
    }
    if (portPath.isEmpty()) {
        // A number outside the four leaves the entry shown as it is.
        if (comPortNumber >= 1 && comPortNumber <= borv::kMappedPorts)
            cmbCOM->setCurrentIndex(comPortNumber - 1);
        return;
    }
    const int entry = cmbCOM->findData(QString::fromLocal8Bit(portPath));
    if (entry >= 0) cmbCOM->setCurrentIndex(entry);
}

void BorvQtDialog::comActivated(int) {}

void BorvQtDialog::cmbCOMactivated(int index) {
    QByteArray device;
    if (index >= borv::kMappedPorts && index == cmbCOM->count() - 1) {
        // Any device or network name, typed; nothing changes when none is given.
        const QString typed = Dialogs::current().askText(
            this, Dialogs::signCaption(),
            tr("Port série : chemin du périphérique (/dev/…) ou adresse réseau (tcp://hôte:port) :"),
            portLabel());
        if (typed.isEmpty()) {
            selectCurrentPort();
            return;
        }
        device = typed.toLocal8Bit();
        // "COM2" typed is the entry COM2.
        if (const int n = comEntry(device)) {
            index = n - 1;
            device.clear();
        }
    } else if (index >= borv::kMappedPorts) {
        device = cmbCOM->itemData(index).toString().toLocal8Bit();
    }
    portPath = device;
    if (device.isEmpty()) {
        cmbCOM->setCurrentIndex(index);
        comPortNumber = cmbCOM->currentIndex() + 1;
    } else {
        refreshPortList();
    }
    showStatus(tr("Ouverture Port %1 Veuillez patienter ...").arg(portLabel()), 5000);
    // On the worker: a network address that does not answer takes its connect time-out, during
    // which the window goes on, the sign's controls disabled.
    auto opening = std::make_shared<PortOpening>();
    lineLost = false;
    session->run(
        [this, opening, name = currentPortName()](borv::SignSession&) {
            comPort.closePort();
            *opening = openPort(name);
        },
        [this, opening] {
            if (!opening->opened) showOpenError(opening->reason, true);
            detectSign();
        });
}

void BorvQtDialog::showInfo(const borv::SignSession::Info& info, bool sayWhenSilent) {
    if (info.temperatureRaw) txtVled->setText(temperatureText(*info.temperatureRaw));
    if (info.version) txtVersion->setText(versionText(*info.version));
    if (info.answered())
        showStatus(
            QStringLiteral("%1 %2").arg(temperatureText(*info.temperatureRaw), versionText(*info.version)),
            3000);
    else if (sayWhenSilent)
        sayNoAnswer();
}

void BorvQtDialog::infoClick() {
    if (session->busy()) return;
    auto info = std::make_shared<borv::SignSession::Info>();
    session->run([info](borv::SignSession& s) { *info = s.readInfo(); },
                 [this, info] { showInfo(*info, true); });
}

void BorvQtDialog::updateCaption() {
    // A command holds the port: this reading waits for the next tick.
    if (session->busy()) return;
    const bool clock = ++tickCount >= 30;
    if (clock) tickCount = 0;
    auto raw = std::make_shared<std::optional<int>>();
    session->run(
        [raw, clock](borv::SignSession& s) {
            *raw = s.readTemperature();
            if (clock) s.setClock();
        },
        [this, raw] {
            if (*raw) txtVled->setText(temperatureText(**raw));
        });
}

QString BorvQtDialog::clockText() const {
    const QDateTime now = borv::localNow();
    const QDate date = now.date();
    const QTime time = now.time();
    //: The status bar's clock: %1 the time, %2 the day's name, %3 the day, %4 the month's name, %5 the year.
    return tr("%1, %2 %3 %4 %5")
        .arg(QString::asprintf("%02d:%02d.%02d", time.hour(), time.minute(), time.second()),
             tr(kDayNames[date.dayOfWeek()]), QString::number(date.day()), tr(kMonthNames[date.month()]),
             QString::number(date.year()));
}

void BorvQtDialog::showClock(const QString& text, bool set) {
    // Only a clock the sign confirmed is shown as set.
    if (set)
        showStatus(tr("Horloge %1").arg(text), 5000);
    else
        sayNoAnswer();
}

void BorvQtDialog::clockClick() {
    if (session->busy()) return;
    const QString text = clockText();
    auto set = std::make_shared<bool>(false);
    session->run([set](borv::SignSession& s) { *set = s.setClock(); },
                 [this, text, set] { showClock(text, *set); });
}

void BorvQtDialog::testClick() {
    if (session->busy()) return;
    tempTimer->stop();
    borv::SignSession::TestMessage message;
    message.codes = editedSignCodes();
    message.mode = currentModeLetter();
    message.speed = quint8(spinSpeed->value());
    message.duration = quint8(spinDuree->value());
    message.font = quint8(cmbFont->currentIndex());
    auto played = std::make_shared<bool>(false);
    session->run([message, played](borv::SignSession& s) { *played = s.playTest(message); },
                 [this, played] {
                     restartTempTimer();
                     if (!*played) sayNoAnswer();
                 });
}

void BorvQtDialog::restartScrClick() {
    if (session->busy()) return;
    auto restarted = std::make_shared<bool>(false);
    session->run([restarted](borv::SignSession& s) { *restarted = s.restartScript(); },
                 [this, restarted] {
                     if (!*restarted) sayNoAnswer();
                 });
}
