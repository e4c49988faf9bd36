#include "gui/editor/signpanel.h"

#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "core/sign/comportqt.h"
#include "core/sign/serialports.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/portcombobox.h"
#include "gui/widgets/dialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <memory>
#include <utility>

using Pass = borv::SignTransfer::Pass;
using Status = borv::SignTransfer::Status;

namespace {

// The status bar's clock text, in the window's language (the sign's own date texts are not these).
constexpr const char* kDayNames[] = {"",
                                     QT_TRANSLATE_NOOP("SignPanel", "lundi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "mardi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "mercredi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "jeudi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "vendredi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "samedi"),
                                     QT_TRANSLATE_NOOP("SignPanel", "dimanche")};
constexpr const char* kMonthNames[] = {"",
                                       QT_TRANSLATE_NOOP("SignPanel", "janvier"),
                                       QT_TRANSLATE_NOOP("SignPanel", "fevrier"),
                                       QT_TRANSLATE_NOOP("SignPanel", "mars"),
                                       QT_TRANSLATE_NOOP("SignPanel", "avril"),
                                       QT_TRANSLATE_NOOP("SignPanel", "mai"),
                                       QT_TRANSLATE_NOOP("SignPanel", "juin"),
                                       QT_TRANSLATE_NOOP("SignPanel", "juillet"),
                                       QT_TRANSLATE_NOOP("SignPanel", "aout"),
                                       QT_TRANSLATE_NOOP("SignPanel", "septembre"),
                                       QT_TRANSLATE_NOOP("SignPanel", "octobre"),
                                       QT_TRANSLATE_NOOP("SignPanel", "novembre"),
                                       QT_TRANSLATE_NOOP("SignPanel", "decembre")};

QString temperatureText(int raw) {
    return SignPanel::tr("T°C=%1°C").arg(QString::asprintf("%2.1f", borv::SignSession::celsius(raw)));
}

QString versionText(float version) {
    return SignPanel::tr("Version %1").arg(QString::asprintf("%1.2f", double(version)));
}

QByteArray portName(int number) {
    return "COM" + QByteArray::number(number);
}

// n when the name is one of the four entries' own, "COM1" .. "COM4"; else 0.
int comEntry(const QByteArray& name) {
    for (int n = 1; n <= borv::kMappedPorts; ++n)
        if (name.compare(portName(n), Qt::CaseInsensitive) == 0) return n;
    return 0;
}

} // namespace

// What a transfer on the worker hands back.
struct SignPanel::TransferRun {
    borv::EepromImage image{};
    borv::SignTransfer::Result result;
};

SignPanel::SignPanel(BorvQtDialog* owner)
    : QObject(owner), editor(owner), session(new borv::SignSession(this)) {
    upload = command("upload", editor->BtnTransfEE, &BorvQtDialog::upLoadEEclick);
    download = command("download", editor->BtnLoadEE, &BorvQtDialog::loadEEclick);
    info = command("info", editor->btnInfo, &BorvQtDialog::infoClick);
    clock = command("clock", editor->btnClock, &BorvQtDialog::clockClick);
    test = command("test", editor->btnTest, &BorvQtDialog::testClick);
    restart = command("restart script", editor->btnRestartScript, &BorvQtDialog::restartScrClick);

    // "Annuler" beside the progress bar, while a transfer runs.
    btnCancel = new QPushButton(tr("Annuler"), editor->GroupBox4);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip(tr("Arrête le transfert (Echap)"));
    btnCancel->hide();
    editor->GroupBox4Layout->insertWidget(editor->GroupBox4Layout->indexOf(editor->barTransf) + 1, btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &SignPanel::cancelTransfer);

    connect(session, &borv::SignSession::busyChanged, this, [this](bool busy) {
        setCommandsEnabled(!busy);
        emit busyChanged(busy);
    });
    connect(session, &borv::SignSession::portOpened, this, &SignPanel::portOpened);
    connect(session, &borv::SignSession::searched, this, &SignPanel::showSearch);
    connect(session, &borv::SignSession::lineHungUp, this, [this] {
        lineLost = true;
        showStatus(tr("%1 Borvane perdu : vérifiez la connexion").arg(portLabel()), 0);
    });
    connect(session, &borv::SignSession::lineReopened, this, [this](const borv::SignSession::Search& found) {
        lineLost = false;
        showSearch(found);
    });
}

// The session goes first: its destructor cuts the command in flight short and joins the worker,
// whose reports (into the editor's widgets) are then dropped.
SignPanel::~SignPanel() {
    delete session;
    session = nullptr;
}

QAction* SignPanel::command(const char* objectName, QPushButton* button, void (BorvQtDialog::*slot)()) {
    auto* action = new QAction(button->text(), this);
    action->setObjectName(QString::fromLatin1(objectName));
    // The button keeps its own text, shortcut and tips, and stands for the action: a click
    // triggers it, and it is enabled as the action is.
    QObject::disconnect(button, &QPushButton::clicked, editor, nullptr);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    connect(action, &QAction::triggered, editor, slot);
    return action;
}

void SignPanel::setCommandsEnabled(bool on) {
    for (QAction* a : {upload, download, info, clock, test, restart})
        a->setEnabled(on);
    editor->cmbCOM->setEnabled(on);
    editor->cmbEEprom->setEnabled(on);
}

void SignPanel::showStatus(const QString& text, int ms) {
    editor->showStatus(text, ms);
}

void SignPanel::setStatusBar(QStatusBar* bar) {
    lastResult = new QLabel(bar);
    lastResult->setObjectName("last result");
    bar->addPermanentWidget(lastResult);
    lastResult->hide();
}

void SignPanel::showResult(const QString& text) {
    if (!lastResult) return;
    lastResult->setText(text.isEmpty()
                            ? QString()
                            : tr("%1 à %2").arg(text, borv::localNow().toString(QStringLiteral("HH:mm:ss"))));
    lastResult->setVisible(!text.isEmpty());
}

void SignPanel::sayNoAnswer() {
    // A line that went down says more than a sign that is silent.
    if (lineLost)
        showStatus(tr("%1 Borvane perdu : vérifiez la connexion").arg(portLabel()), 0);
    else
        showStatus(tr("Le Borvane ne répond pas sur %1").arg(portLabel()), 5000);
}

void SignPanel::restartTempTimer() {
    editor->tempTimer->start(25000);
}

// ---- Settings

void SignPanel::loadSettings() {
    QString problem;
    if (const std::optional<borv::LinkSettings> settings =
            borv::readSettingsFile(borv::settingsFilePath(), &problem)) {
        linkSettings = *settings;
        if (settings->comPort) comPortNumber = *settings->comPort;
        portPath = settings->portPath;
        editor->cmbDebit->setCurrentIndex(4);
        if (settings->eepromType) {
            editor->cmbEEprom->setCurrentIndex(*settings->eepromType);
            editor->cmbEEPROM(*settings->eepromType);
        }
        // Lines refused, or a file too long to be read whole: said now on the standard error, and
        // in the status bar beside what the search finds, which comes after.
        if (!problem.isEmpty()) {
            settingsNote = tr("Réglages : %1").arg(problem);
            qWarning().noquote() << settingsNote;
        }
    } else if (!problem.isEmpty()) {
        settingsUnreadable = problem;
        Dialogs::fileError(editor, tr("Réglages non lus : %1").arg(problem));
    }

    // Which device each entry opens, with or without a settings file.
    borv::applyPortDevices(linkSettings);
    QStringList tips;
    for (int n = 1; n <= borv::kMappedPorts; ++n) {
        const QString device = QString::fromLocal8Bit(borv::portDevice(portName(n)));
        editor->cmbCOM->setItemData(n - 1, device, Qt::ToolTipRole);
        tips << tr("COM%1 : %2").arg(n).arg(device);
    }
    editor->cmbCOM->setToolTip(tips.join('\n'));
    refreshPortList();
    if (auto* ports = qobject_cast<PortComboBox*>(editor->cmbCOM))
        connect(ports, &PortComboBox::popupAboutToShow, this, &SignPanel::refreshPortList,
                Qt::UniqueConnection);

    // A choice is written at once, so that a file that cannot take it is reported while the
    // window is up; after the form's own slots, which make the choice.
    connect(editor->cmbCOM, &QComboBox::activated, this, &SignPanel::storeSettings, Qt::UniqueConnection);
    connect(editor->cmbEEprom, &QComboBox::activated, this, &SignPanel::storeSettings, Qt::UniqueConnection);
}

bool SignPanel::saveSettings(QString* problem) {
    // A file that was there but could not be read is not replaced by what the editor guessed.
    if (!settingsUnreadable.isEmpty()) {
        if (problem) *problem = settingsUnreadable;
        return false;
    }
    linkSettings.comPort = comPortNumber;
    linkSettings.portPath = portPath;
    linkSettings.baudRate = editor->cmbDebit->currentIndex();
    linkSettings.eepromType = editor->cmbEEprom->currentIndex();
    return borv::writeSettingsFile(borv::settingsFilePath(), linkSettings, problem);
}

void SignPanel::storeSettings() {
    QString problem;
    // Left in place like the result of looking for the sign, which it replaces.
    if (!saveSettings(&problem)) showStatus(tr("Réglages non enregistrés : %1").arg(problem), 0);
}

void SignPanel::setVerifyAfterWrite(bool on) {
    linkSettings.verify = on;
    storeSettings();
}

// ---- The port and the search

void SignPanel::openAtStart() {
    lineLost = false;
    selectCurrentPort();
    openingChosen = false;
    openPending = true;
    // Quietly, as the opening made before the window was: the commands stay enabled (a command
    // asked meanwhile runs after it on the worker).
    session->startOpen(currentPortName(), true);
    // The start-up frame, on the worker like every frame.
    session->runQuietly([](borv::SignSession& s) { s.link(); });
}

void SignPanel::portOpened(const borv::SignSession::Opening& opening) {
    openPending = false;
    if (!opening.opened) showOpenError(opening.reason, openingChosen);
    // After the box: the search's result replaces the opening's text.
    if (openingChosen || searchAfterOpen) {
        searchAfterOpen = false;
        detectSign();
    }
    // The start-up's opening is quiet: whoever waits for the sign to be left alone hears of it here.
    if (!busy()) emit busyChanged(false);
}

void SignPanel::showOpenError(const QString& reason, bool userChoice) {
    QString text =
        tr("Problème d'ouverture du port %1\nPort %1 déjà ouvert\nou inexistant !").arg(portLabel());
    // The port layer knows which device it tried and why it failed.
    if (!reason.isEmpty()) text += '\n' + reason;
    if (userChoice) text += tr("\nModifier le port COM");
    Dialogs::critical(editor, text);
}

void SignPanel::detectSign() {
    // The start-up opening says first whether it failed.
    if (openPending && !openingChosen) {
        searchAfterOpen = true;
        return;
    }
    session->startSearch();
}

void SignPanel::showSearch(const borv::SignSession::Search& found) {
    QString text;
    if (found.found) {
        showInfo(found.info, false);
        showClock(clockText(), found.clockSet);
        text = tr("Borvane Détecté sur %1").arg(portLabel());
    } else {
        text = tr("%1 Borvane non détecté : vérifiez la connexion").arg(portLabel());
    }
    // Once, after the first search, which would hide it otherwise.
    if (!settingsNote.isEmpty()) text = tr("%1 — %2").arg(text, std::exchange(settingsNote, {}));
    showStatus(text, 0);
}

QByteArray SignPanel::currentPortName() const {
    return portPath.isEmpty() ? portName(comPortNumber) : portPath;
}

QString SignPanel::portLabel() const {
    return QString::fromLocal8Bit(currentPortName());
}

void SignPanel::refreshPortList() {
    QComboBox* cmbCOM = editor->cmbCOM;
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

void SignPanel::selectCurrentPort() {
    QComboBox* cmbCOM = editor->cmbCOM;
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

void SignPanel::cmbCOMactivated(int index) {
    QComboBox* cmbCOM = editor->cmbCOM;
    QByteArray device;
    if (index >= borv::kMappedPorts && index == cmbCOM->count() - 1) {
        // Any device or network name, typed; nothing changes when none is given.
        const QString typed = Dialogs::current().askText(
            editor, Dialogs::signCaption(),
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
    lineLost = false;
    openingChosen = true;
    openPending = true;
    session->startOpen(currentPortName());
}

// ---- The commands of "Communications"

void SignPanel::showInfo(const borv::SignSession::Info& shown, bool sayWhenSilent) {
    if (shown.temperatureRaw) editor->txtVled->setText(temperatureText(*shown.temperatureRaw));
    if (shown.version) editor->txtVersion->setText(versionText(*shown.version));
    if (shown.answered())
        showStatus(
            QStringLiteral("%1 %2").arg(temperatureText(*shown.temperatureRaw), versionText(*shown.version)),
            3000);
    else if (sayWhenSilent)
        sayNoAnswer();
}

void SignPanel::infoClick() {
    if (session->busy()) return;
    auto read = std::make_shared<borv::SignSession::Info>();
    session->run([read](borv::SignSession& s) { *read = s.readInfo(); },
                 [this, read] { showInfo(*read, true); });
}

void SignPanel::updateCaption() {
    // A command holds the port: this reading waits for the next tick.
    if (session->busy()) return;
    const bool setClock = ++editor->tickCount >= 30;
    if (setClock) editor->tickCount = 0;
    auto raw = std::make_shared<std::optional<int>>();
    session->run(
        [raw, setClock](borv::SignSession& s) {
            *raw = s.readTemperature();
            if (setClock) s.setClock();
        },
        [this, raw] {
            if (*raw) editor->txtVled->setText(temperatureText(**raw));
        });
}

QString SignPanel::clockText() const {
    const QDateTime now = borv::localNow();
    const QDate date = now.date();
    const QTime time = now.time();
    //: The status bar's clock: %1 the time, %2 the day's name, %3 the day, %4 the month's name, %5 the year.
    return tr("%1, %2 %3 %4 %5")
        .arg(QString::asprintf("%02d:%02d.%02d", time.hour(), time.minute(), time.second()),
             tr(kDayNames[date.dayOfWeek()]), QString::number(date.day()), tr(kMonthNames[date.month()]),
             QString::number(date.year()));
}

void SignPanel::showClock(const QString& text, bool set) {
    // Only a clock the sign confirmed is shown as set.
    if (set)
        showStatus(tr("Horloge %1").arg(text), 5000);
    else
        sayNoAnswer();
}

void SignPanel::clockClick() {
    if (session->busy()) return;
    const QString text = clockText();
    auto set = std::make_shared<bool>(false);
    session->run([set](borv::SignSession& s) { *set = s.setClock(); },
                 [this, text, set] { showClock(text, *set); });
}

void SignPanel::testClick() {
    if (session->busy()) return;
    editor->tempTimer->stop();
    borv::SignSession::TestMessage message;
    message.codes = editor->editedSignCodes();
    message.mode = editor->currentModeLetter();
    message.speed = quint8(editor->spinSpeed->value());
    message.duration = quint8(editor->spinDuree->value());
    message.font = quint8(editor->cmbFont->currentIndex());
    auto played = std::make_shared<bool>(false);
    session->run([message, played](borv::SignSession& s) { *played = s.playTest(message); },
                 [this, played] {
                     restartTempTimer();
                     if (!*played) sayNoAnswer();
                 });
}

void SignPanel::restartScrClick() {
    if (session->busy()) return;
    auto restarted = std::make_shared<bool>(false);
    session->run([restarted](borv::SignSession& s) { *restarted = s.restartScript(); },
                 [this, restarted] {
                     if (!*restarted) sayNoAnswer();
                 });
}

// ---- The transfers

borv::SignTransfer SignPanel::makeTransfer(borv::SignSession& s, int eepromType) {
    borv::SignTransfer transfer = s.transfer(eepromType);
    transfer.onStep([this, &s](Pass, int percent, const QByteArray&) {
        s.report([this, percent] { editor->barTransf->setValue(percent); });
    });
    return transfer;
}

void SignPanel::showTransferRunning(bool running) {
    // Between transfers the bar is empty: a value left there would read as one under way.
    if (!running) editor->barTransf->setValue(0);
    btnCancel->setVisible(running);
    btnCancel->setEnabled(running);
    transferShown = running;
    editor->setListEditingEnabled(!running);
    emit transferRunningChanged(running);
}

void SignPanel::cancelTransfer() {
    if (!transferShown) return;
    btnCancel->setEnabled(false);
    session->cancel();
    showStatus(tr("Annulation du transfert ..."), 0);
}

std::shared_ptr<SignPanel::TransferRun> SignPanel::beginTransfer() {
    // The timer's readings would queue behind the transfer.
    editor->tempTimer->stop();
    editor->barTransf->setValue(0);
    showResult(QString());
    showTransferRunning(true);
    auto run = std::make_shared<TransferRun>();
    run->image = editor->image;
    return run;
}

void SignPanel::upLoadEEclick() {
    if (session->busy()) return;
    if (!editor->settlePendingEdit()) return;
    if (editor->refuseOverfullList()) return;
    if (!editor->acceptCharacterChanges()) return;
    editor->buildImage();
    const std::shared_ptr<TransferRun> run = beginTransfer();
    const int type = editor->currentEepromType();
    const bool verify = verifiesAfterWrite();
    session->run(
        [this, run, type, verify](borv::SignSession& s) {
            borv::SignTransfer transfer = makeTransfer(s, type);
            transfer.setVerify(verify);
            run->result = transfer.upload(run->image, [this, &s](borv::SignTransfer::Phase phase) {
                if (phase == borv::SignTransfer::Phase::Verifying) {
                    s.report([this] { showStatus(tr("Vérification de l'écriture ..."), 0); });
                } else {
                    s.report([this] {
                        showStatus(tr("UpLoadEE succès : Veuillez patienter 5 secondes"), 4000);
                        editor->barTransf->setValue(100);
                        // Past the last block there is nothing left to cancel.
                        btnCancel->setEnabled(false);
                    });
                }
            });
        },
        [this, run] {
            showTransferRunning(false);
            const borv::SignTransfer::Result& written = run->result;
            if (written.ok()) {
                showResult(tr("UpLoadEE succès"));
            } else if (written.status == Status::Cancelled) {
                const QString cancelled =
                    written.pass == Pass::Write
                        ? tr("Écriture annulée : le Borvane contient une liste incomplète, "
                             "transférez-la de nouveau")
                        : tr("Vérification annulée : la liste est écrite mais n'a pas été vérifiée");
                showStatus(cancelled, 0);
                showResult(cancelled);
            } else {
                showStatus(tr("UpLoadEE echec"), 3000);
                showResult(written.leftIncompleteList()
                               ? tr("UpLoadEE echec : le Borvane contient une liste incomplète, "
                                    "transférez-la de nouveau")
                               : tr("UpLoadEE echec"));
                if (written.leftIncompleteList())
                    Dialogs::critical(editor, tr("Il y a eu des erreurs\npendant le transfert.\nLe Borvane "
                                                 "contient maintenant une liste incomplète :\n"
                                                 "transférez-la de nouveau !"));
                else if (written.status == Status::Different)
                    Dialogs::critical(editor, tr("La vérification a trouvé une différence\nà l'adresse %1 "
                                                 "(écrit %2, relu %3).\nVeuillez réessayer !")
                                                  .arg(QString::asprintf("0x%04X", written.address),
                                                       QString::asprintf("0x%02X", written.expected),
                                                       QString::asprintf("0x%02X", written.found)));
                else
                    Dialogs::critical(
                        editor, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
            }
            restartTempTimer();
        });
}

void SignPanel::loadEEclick() {
    if (session->busy()) return;
    // A failed read leaves the blocks it got over what the buffer held.
    const std::shared_ptr<TransferRun> run = beginTransfer();
    const int type = editor->currentEepromType();
    // The check asked for the writes covers the reads too: a reply's check number does not cover
    // its data.
    const bool verify = verifiesAfterWrite();
    session->run(
        [this, run, type, verify](borv::SignSession& s) {
            borv::SignTransfer transfer = makeTransfer(s, type);
            transfer.setVerify(verify);
            transfer.showStart(Pass::Read);
            run->result = transfer.readBlocks(run->image);
            if (run->result.ok())
                transfer.showEnd(Pass::Read);
            else if (run->result.status == Status::Cancelled)
                // The sign plays its list again instead of the progress text.
                s.restartScript();
            else
                transfer.showError(Pass::Read);
        },
        [this, run] { readEnded(*run); });
}

void SignPanel::readEnded(const TransferRun& run) {
    showTransferRunning(false);
    if (run.result.status == Status::Cancelled) {
        showStatus(tr("Lecture annulée : la liste n'a pas été modifiée"), 5000);
        showResult(tr("Lecture annulée : la liste n'a pas été modifiée"));
        restartTempTimer();
        return;
    }
    editor->image = run.image;
    const borv::EepromImage& image = editor->image;
    if (!run.result.ok()) {
        showStatus(tr("LoadEE echec"), 3000);
        showResult(tr("LoadEE echec"));
        Dialogs::critical(editor, tr("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
        restartTempTimer();
        return;
    }
    const BorvQtDialog::ListEdit edit(editor, tr("Charger EEPROM"));
    const int type = editor->currentEepromType();
    if (const borv::HeaderCountCheck header = borv::checkHeaderCount(image[borv::kHeaderCountOffset], type);
        header.verdict != borv::HeaderCount::Fits) {
        // The records the header counts beyond the type were not read: a list of them would be made up.
        showStatus(tr("LoadEE : aucune liste lue"), 5000);
        showResult(tr("LoadEE : aucune liste lue"));
        if (header.verdict == borv::HeaderCount::LargerType)
            Dialogs::inform(editor,
                            tr("Le Borvane annonce %1 messages, plus qu'une EEPROM %2 n'en contient (%3).\n"
                               "Choisissez le type %4, puis relancez la lecture.\n"
                               "La liste n'a pas été modifiée.")
                                .arg(image[borv::kHeaderCountOffset])
                                .arg(editor->cmbEEprom->currentText())
                                .arg(borv::maxMessages(type))
                                .arg(editor->cmbEEprom->itemText(header.type)));
        else
            Dialogs::inform(editor, tr("Le Borvane ne contient aucune liste de messages (EEPROM vierge ou "
                                       "illisible).\nLa liste n'a pas été modifiée."));
        session->run([](borv::SignSession& s) { s.restartScript(); }, [this] { restartTempTimer(); });
        return;
    }
    showStatus(tr("LoadEE succès"), 5000);
    showResult(tr("LoadEE succès"));
    editor->parseImage(image);
    editor->playlist().setModified(true);
    // The pause and the restart of the playlist on the worker; the window goes on meanwhile.
    session->run([](borv::SignSession& s) { s.transfer(0).restartAfterRead(); },
                 [this] { restartTempTimer(); });
}

void SignPanel::cmbEEPROM() {
    const int maximum = borv::maxMessages(editor->currentEepromType());
    editor->LCDmessage->display(maximum);
    editor->updateMemoryMeter();
    showStatus(tr("EEPROM type %1").arg(editor->cmbEEprom->currentText()), 3000);
    if (editor->rows().size() > maximum)
        Dialogs::inform(editor, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
}

// ---- The editor's slots and operations of the link, by their own names

void BorvQtDialog::comActivated(int) {}

void BorvQtDialog::cmbCOMactivated(int index) {
    signPanel->cmbCOMactivated(index);
}

void BorvQtDialog::cmbEEPROM(int) {
    signPanel->cmbEEPROM();
}

void BorvQtDialog::upLoadEEclick() {
    signPanel->upLoadEEclick();
}

void BorvQtDialog::loadEEclick() {
    signPanel->loadEEclick();
}

void BorvQtDialog::infoClick() {
    signPanel->infoClick();
}

void BorvQtDialog::updateCaption() {
    signPanel->updateCaption();
}

void BorvQtDialog::clockClick() {
    signPanel->clockClick();
}

void BorvQtDialog::testClick() {
    signPanel->testClick();
}

void BorvQtDialog::restartScrClick() {
    signPanel->restartScrClick();
}

void BorvQtDialog::setStatusBar(QStatusBar* bar) {
    statusBar = bar;
    // Beside the passing messages, what stands until it changes: the last transfer's result, and
    // a list whose recovery copy cannot be written.
    signPanel->setStatusBar(bar);
    recoveryWarning = new QLabel(bar);
    recoveryWarning->setObjectName("recovery warning");
    bar->addPermanentWidget(recoveryWarning);
    recoveryWarning->hide();
    detectSign();
}

void BorvQtDialog::detectSign() {
    signPanel->detectSign();
}

bool BorvQtDialog::signBusy() const {
    return signPanel && signPanel->busy();
}

bool BorvQtDialog::transferInProgress() const {
    return signPanel && signPanel->transferRunning();
}

void BorvQtDialog::cancelTransfer() {
    signPanel->cancelTransfer();
}

void BorvQtDialog::loadSettings() {
    signPanel->loadSettings();
}

bool BorvQtDialog::saveSettings(QString* problem) {
    return signPanel->saveSettings(problem);
}

bool BorvQtDialog::verifiesAfterWrite() const {
    return signPanel->verifiesAfterWrite();
}

void BorvQtDialog::setVerifyAfterWrite(bool on) {
    signPanel->setVerifyAfterWrite(on);
}
