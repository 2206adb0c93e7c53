/*
 * Builds and runs the panel's main window. Screen and editor factories live in function-local
 * registries filled before the window exists, and the navigation buttons open their screens
 * through openScreen, which builds each dialog once and reuses it while it lives. The constructor
 * loads panelo.ini, the style sheet (reloaded when the watched file changes), icons, translations
 * and caption overrides, then starts the network. Holding volButton for EditorHoldMs opens the
 * installer editor behind a password. Closing stores geometry and which screens exist, and the
 * destructor tears down the network before the UI.
 */
#include "mainwindow.h"

#include "link/remcmd.h"
#include "ui_mainwindow.h"

#include "panel/panelenv.h"
#include "panel/prompter.h"
#include "panel/versiondialog.h"
#include "panel/virtualinput.h"

#include "dsp/dsppar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegExp>
#include <QTimer>
#include <QSettings>
#include <QTcpSocket>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcApp, "corvid.app")

namespace {
QMap<MainWindow::Screen, MainWindow::ScreenFactory>& factories()
{
    // A function-local static is constructed on first use, so factories installed before the
    // window, from any translation unit, cannot meet an unconstructed map.
    static QMap<MainWindow::Screen, MainWindow::ScreenFactory> map;
    return map;
}

MainWindow::ScreenFactory& editorFactory()
{
    static MainWindow::ScreenFactory factory;
    return factory;
}

// The navigation buttons with their icon files, in the order of the window.
struct NavButton {
    const char* name;
    const char* icon;
};
// Each name must be a QToolButton of the form, because the constructor uses findChild's result
// directly for icons and the cls property.
const NavButton navButtons[] = {
    {"standbyButton", "but standby.png"}, {"clockButton", "but home.png"},   {"settingsButton", "but wrench.png"},
    {"presetsButton", "but mic.png"},     {"playerButton", "but player.png"}, {"recorderButton", "but rec.png"},
    {"volButton", "but vol.png"},         {"sboxButton", "sbox.png"},
};
// The icon with a faded version for the disabled state, so unavailable screens read as such.
QIcon withFadedDisabled(const QIcon& icon, const QSize& size)
{
    const QPixmap normal = icon.pixmap(size);
    // With no pixmap to fade, the icon keeps Qt's own disabled rendering.
    if (normal.isNull())
        return icon;
    QPixmap faded(normal.size());
    // Keeping the ratio gives the faded copy the same logical size on high-DPI screens.
    faded.setDevicePixelRatio(normal.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    // Drawn at 35 percent opacity over a transparent fill, so each pixel keeps its colour at about
    // a third of its alpha.
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, normal);
    painter.end();
    QIcon result(icon);
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}
}  // namespace

void MainWindow::setScreenFactory(Screen screen, ScreenFactory factory)
{
    factories()[screen] = std::move(factory);
}

void MainWindow::setEditorFactory(ScreenFactory factory)
{
    editorFactory() = std::move(factory);
}

bool MainWindow::hasScreenFor(const QString& buttonName)
{
    // A button whose screen this build lacks must not look alive and do nothing.
    static const QMap<QString, Screen> screens = {{QStringLiteral("presetsButton"), PresetsScreen},
                                                  {QStringLiteral("volButton"), ControlsScreen},
                                                  {QStringLiteral("playerButton"), PlayerScreen},
                                                  {QStringLiteral("recorderButton"), RecordScreen},
                                                  {QStringLiteral("sboxButton"), SboxScreen}};
    const auto it = screens.constFind(buttonName);
    // Example: presetsButton with no PresetsScreen factory gives false; standbyButton, absent from
    // the map, gives true.
    return it == screens.constEnd() || bool(factories().value(it.value()));
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // 1. The process-wide context first: everything built below may reach for it.
    MachineContext::setInstance(this);
    // Dialogs of DspPar get this window as parent; the destructor clears it only if it is still
    // this window.
    DspPar::setDialogParent(this);
    // Every value read below comes from this file, owned by the window as its Qt child.
    m_settings = new QSettings(QDir::homePath() + "/panelo.ini", QSettings::IniFormat, this);

    // 2.
    setBacklight(m_settings->value("baclkight", 100).toInt());

    // 3.
    m_styleFile = resourcePath() + m_settings->value("styleFile", "panelo.css").toString();
    // Loaded before the watcher starts; an unreadable file leaves the current sheet in place.
    loadStyle();
    m_styleWatcher = new QFileSystemWatcher(this);
    m_styleWatcher->addPath(m_styleFile);
    // Each change reloads the whole sheet, expanding the sp lengths and %storage% again.
    connect(m_styleWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        loadStyle();
        // Editors that save by replacing the file drop it from the watch list.
        if (!m_styleWatcher->files().contains(path) && QFile::exists(path))
            m_styleWatcher->addPath(path);
    });

    // 4.
    ui = new Ui::MainWindow;
    // setupUi must run before any ui member is used; loadLang and showMachineLinked check ui for
    // that reason.
    ui->setupUi(this);
    ui->connectionButton->setIcon(loadIcon("connection off.png"));
    const QSize iconSize(scaled(64), scaled(64));
    ui->connectionButton->setIconSize(iconSize);
    ui->closeButton->setIconSize(iconSize);
    for (const NavButton& b : navButtons) {
        auto* button = findChild<QToolButton*>(b.name);
        button->setIconSize(iconSize);
        // The faded pixmap is what buttons disabled by showMachineLinked display.
        button->setIcon(withFadedDisabled(loadIcon(b.icon), iconSize));
    }

    // 5.
    ui->standbyButton->hide();
    // These three stay hidden; showMachineLinked still toggles their enabled state.
    ui->clockButton->hide();
    ui->settingsButton->hide();
    // A default height that restoreGeometry replaces when panelo.ini holds saved geometry; an
    // empty value leaves it.
    resize(width(), 250);
    restoreGeometry(m_settings->value("mainGeomerty").toByteArray());

    // 6.
    connect(ui->connectionButton, &QToolButton::clicked, this, &MainWindow::connectionOpen);
    connect(ui->closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->settingsButton, &QToolButton::clicked, this, &MainWindow::settingOpen);
    connect(ui->presetsButton, &QToolButton::clicked, this, &MainWindow::presetsOpen);
    connect(ui->playerButton, &QToolButton::clicked, this, &MainWindow::playerOpen);
    connect(ui->recorderButton, &QToolButton::clicked, this, &MainWindow::recordOpen);
    connect(ui->volButton, &QToolButton::clicked, this, &MainWindow::controlsOpen);
    // Holding the quick-controls button is the installer's way into the editor; a tap
    // still opens the quick controls.
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(EditorHoldMs);
    // pressed starts the single-shot timer and released stops it, so only an uninterrupted
    // three-second hold reaches editorOpen.
    connect(ui->volButton, &QToolButton::pressed, m_holdTimer, qOverload<>(&QTimer::start));
    connect(ui->volButton, &QToolButton::released, m_holdTimer, &QTimer::stop);
    connect(m_holdTimer, &QTimer::timeout, this, &MainWindow::editorOpen);
    connect(ui->sboxButton, &QToolButton::clicked, this, &MainWindow::openSboxDialog);
    // A dynamic property that style sheet property selectors can match.
    for (const NavButton& b : navButtons)
        findChild<QToolButton*>(b.name)->setProperty("cls", "butIco");

    // 7.
    QSettings icoNames(resourcePath() + "icoNames.ini", QSettings::IniFormat);
    // The language in icoNames.ini, Italiano if absent, overwrites panelo.ini's lang on every
    // start, before loadLang reads it.
    m_settings->setValue("lang", icoNames.value("lang", "Italiano").toString());
    for (const NavButton& b : navButtons) {
        if (icoNames.contains(b.name))
            m_captionOverrides.insert(b.name, icoNames.value(b.name).toString());
    }

    // 8.
    m_translator = new QTranslator(this);
    // Installed empty; loadLang loads the language file into it.
    QCoreApplication::installTranslator(m_translator);
    loadLang();
    updateCfgMenus();
    setWindowTitle("Corvid Lite");

    // 9.
    applyCaptionOverrides();

    // 10. - 15.
    startNetwork();
}

MainWindow::~MainWindow()
{
    if (DspPar::dialogParent() == this)
        DspPar::setDialogParent(nullptr);
    // Before ui is deleted: stopNetwork detaches sockets and the model while the widgets still
    // exist.
    stopNetwork();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
    delete ui;
}

QIODevice* MainWindow::machineSocket()
{
    // Null with no mixer linked, since the QPointer clears when the socket is deleted.
    return m_machineSocket.data();
}

const ConnectionData* MainWindow::machineDescriptor()
{
    // The descriptor only while a link is live; m_machineData may hold the data of a failed
    // attempt.
    return m_machineSocket ? &m_machineData : nullptr;
}

QDialog* MainWindow::screen(Screen screen) const
{
    // Null both for a screen never opened and for one whose dialog has been destroyed.
    return m_screens.value(screen).data();
}

QString MainWindow::expandStyle(const QString& style, const QString& folder)
{
    QString text = style;
    text.replace("%storage%", folder);
    QRegExp length("([0-9]+)sp");
    int pos = 0;
    // Example: "12sp 3sp" becomes scaled(12) and scaled(3) followed by px; pos moves past each
    // inserted text, so scanning resumes after it.
    while ((pos = length.indexIn(text, pos)) != -1) {
        const QString px = QStringLiteral("%1px").arg(scaled(length.cap(1).toInt()));
        text.replace(pos, length.matchedLength(), px);
        pos += px.size();
    }
    return text;
}

void MainWindow::loadStyle()
{
    QFile file(m_styleFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QByteArray bytes = file.readAll();
    // Text after the first NUL byte is dropped before decoding as Latin-1.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    setStyleSheet(expandStyle(QString::fromLatin1(bytes), resourcePath()));
}

void MainWindow::loadLang()
{
    // Any value other than exactly Italiano loads lang_en.
    const QString code = m_settings->value("lang", "Italiano").toString() == QLatin1String("Italiano") ? "it" : "en";
    m_translator->load(resourcePath() + "lang_" + code);
    // Without ui only the translator is loaded.
    if (!ui)
        return;
    // retranslateUi resets button texts and the title, so the title, overrides and title label are
    // set again after it.
    ui->retranslateUi(this);
    setWindowTitle("Corvid Lite");
    applyCaptionOverrides();
    updateCfgMenus();
}

int MainWindow::titleFontSize(int length)
{
    // Example: 28 characters give 48 px, 29 to 35 give 36, 36 or more give 24.
    if (length < 29)
        return 48;
    if (length < 36)
        return 36;
    return 24;
}

void MainWindow::updateCfgMenus()
{
    // An unset remTitle shows an empty title at 48 px.
    const QString title = m_settings->value("remTitle", QString()).toString();
    ui->titleLabel->setText(title);
    ui->titleLabel->setStyleSheet(QStringLiteral("font-size: %1px;").arg(titleFontSize(title.size())));
}

void MainWindow::applyCaptionOverrides()
{
    for (auto it = m_captionOverrides.cbegin(); it != m_captionOverrides.cend(); ++it) {
        if (auto* button = findChild<QToolButton*>(it.key()))
            button->setText(it.value());
    }
}

QStringList MainWindow::backlightArguments(int level)
{
    // Outside 0..100 the count would spill into the period half of the register.
    level = qBound(0, level, 100);
    // Example: 50 gives 11999, hex 2EDF, so the last argument is 0x5DBF2EDF; 100 gives 23999,
    // which is 0x5DBF.
    const int active = level * 23999 / 100;
    return {"w", "0x01C20E04", QStringLiteral("0x5DBF%1").arg(active, 4, 16, QLatin1Char('0'))};
}

void MainWindow::setBacklight(int level)
{
    // Only the panel has the tool; elsewhere the start fails and nothing happens.
    if (QFile::exists("/vexa/memio"))
        QProcess::startDetached("/vexa/memio", backlightArguments(level));
}

void MainWindow::openScreen(Screen screen)
{
    // A reference into m_screens, so a new dialog is stored in place; an entry is created even
    // when no factory exists.
    QPointer<QDialog>& dialog = m_screens[screen];
    // An existing dialog is reused and keeps its state between openings.
    if (!dialog) {
        const ScreenFactory factory = factories().value(screen);
        if (!factory)
            return;
        dialog = factory(this);
        // A factory may return null; the next open asks it again.
        if (!dialog)
            return;
    }
    // raise and activateWindow bring an already shown dialog to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::presetsOpen()
{
    openScreen(PresetsScreen);
}

void MainWindow::controlsOpen()
{
    openScreen(ControlsScreen);
}

void MainWindow::playerOpen()
{
    openScreen(PlayerScreen);
}

void MainWindow::recordOpen()
{
    openScreen(RecordScreen);
}

void MainWindow::openSboxDialog()
{
    // The streamer screen opens only with a box linked; otherwise a message appears instead.
    if (!m_sboxSocket) {
        Prompter::information(this, tr("Orvo"), tr("Orvo is not connected"));
        return;
    }
    openScreen(SboxScreen);
}

void MainWindow::connectionOpen()
{
    // Modal; the descriptor is passed only while a mixer is linked.
    VersionDialog dialog(this, m_machineSocket ? &m_machineData : nullptr);
    dialog.exec();
}

void MainWindow::settingOpen()
{
    // This system has no settings screen; its button stays hidden.
}

void MainWindow::editorOpen()
{
    // A release outside the button ends a press still held on it without a click, so the
    // gesture that opened the editor does not also open the quick controls.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, -5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ui->volButton, &release);

    // The password comes from the mixer's settings table, with a built-in default when instPwd is
    // missing; an empty stored value skips the prompt.
    const QString password = m_machineSettings.value("instPwd", "4071").toString();
    if (!password.isEmpty()) {
        const QString answer = VirtualInput::getPassword(this, tr("Password"), tr("Installer password:"));
        if (answer != password)
            return;
    }
    // Without an editor factory the gesture ends here, after the password.
    if (!editorFactory())
        return;
    QDialog* editor = editorFactory()(this);
    if (!editor)
        return;
    // Run modally and deleted here, so each hold builds a fresh editor.
    editor->exec();
    delete editor;
}

QString MainWindow::machineType()
{
    // Empty without a link, even when an attempt left data in m_machineData.
    return m_machineSocket ? m_machineData.type : QString();
}

bool MainWindow::writeFile(const QString& name, const QByteArray& data)
{
    if (!m_machineSocket) {
        Prompter::information(this, tr("Save"), tr("Not connected"));
        return false;
    }
    // The MachineContext base does the transfer.
    return MachineContext::writeFile(name, data);
}

void MainWindow::timedReboot()
{
    // Detached, so this returns at once without waiting for the command.
    QProcess::startDetached("reboot", {});
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Read back by restoreGeometry in the constructor.
    m_settings->setValue("mainGeomerty", saveGeometry());
    // Each flag is 1 while that screen's dialog exists; connectToMachine reopens those screens
    // after the next link.
    m_settings->setValue("presetsVisible", screen(PresetsScreen) ? 1 : 0);
    m_settings->setValue("controlsVisible", screen(ControlsScreen) ? 1 : 0);
    m_settings->setValue("playerVisible", screen(PlayerScreen) ? 1 : 0);
    m_settings->setValue("recordVisible", screen(RecordScreen) ? 1 : 0);
    // A streamer screen still waiting for its box to return counts as open.
    m_settings->setValue("sboxVisible", screen(SboxScreen) || m_sboxReopen ? 1 : 0);
    // Deleted here, while the window and its RPC service still exist.
    delete m_container.data();
    if (m_machineSocket)
        m_machineSocket->close();
    event->accept();
}
