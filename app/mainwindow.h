#pragma once
// The panel's top-level window: title bar with the battery indicator, the title and the
// connection button, and the row of navigation buttons.  It owns everything that lives as
// long as the program (settings, RPC service, sockets, the machine's settings table) and
// is the process-wide MachineContext.

#include "link/confinedfolder.h"
#include "link/connectiondata.h"
#include "link/machinecontext.h"
#include "link/rpcservice.h"
#include "link/streamsettings.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

class QDialog;
class QFileSystemWatcher;
class QSettings;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QTranslator;
class QUdpSocket;

namespace Ui { class MainWindow; }

class MainWindow : public QMainWindow, public MachineContext {
    Q_OBJECT
public:
    // The long-lived screens the navigation buttons open.
    enum Screen { PresetsScreen, ControlsScreen, PlayerScreen, RecordScreen, SboxScreen };
    using ScreenFactory = std::function<QDialog*(QWidget* parent)>;
    // How each screen is built; a screen's module installs its factory before the window
    // exists.  A screen without a factory cannot be opened.
    static void setScreenFactory(Screen screen, ScreenFactory factory);
    // The installer's editor, run modally by editorOpen() after the password.
    static void setEditorFactory(ScreenFactory factory);
    // False for a navigation button whose screen has no factory in this build.
    static bool hasScreenFor(const QString& buttonName);

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // MachineContext
    RpcService* rpcService() override { return &m_rpc; }
    QIODevice* machineSocket() override;
    QSettings* settings() override { return m_settings; }
    StreamSettings* machineSettings() override { return &m_machineSettings; }
    QString machineType() override;
    QObject* dspContainer() override { return m_container.data(); }
    int machineModel() override { return m_model; }
    const ConnectionData* machineDescriptor() override;
    QObject* screenHost() override { return this; }
    bool hasScreen(const QString& buttonName) override { return hasScreenFor(buttonName); }

    // How long the installer holds the quick-controls button to reach the editor.
    static constexpr int EditorHoldMs = 3000;

    QString styleFilePath() const { return m_styleFile; }
    QDialog* screen(Screen screen) const;
    const ConnectionData& machineData() const { return m_machineData; }
    ConnectionData sboxData() const override { return m_sboxData; }
    // Model number of the last accepted mixer descriptor: 128 large, 82 compact, 0 unknown.
    int model() const { return m_model; }
    QIODevice* sboxSocket() override;

    // The "PNLO" descriptor this panel announces and answers with.
    QByteArray panelDescriptor() const;
    // Starts (or restarts with ms) the settle timer of a changed file; notification 4 with
    // the name follows when it runs out.
    void scheduleFileNotice(const QString& name, int ms);

    // "/vexa/memio" arguments that set the backlight to level percent (clamped to 0..100).
    static QStringList backlightArguments(int level);
    // Replaces every "<digits>sp" length by its scaled "<n>px" and "%storage%" by folder.
    static QString expandStyle(const QString& style, const QString& folder);
    // Pixel size of the title for a text of that many characters.
    static int titleFontSize(int length);

public slots:
    void loadStyle();
    void loadLang();
    void updateCfgMenus();
    void scan();
    void autoScan();
    void newUdpData();
    void connectToMachine(ConnectionData cd, int flags);
    void tcpData();
    void serverConnect();
    void serverDisconnect();
    void connectToSbox(ConnectionData cd, int flags);
    void sboxConnect();
    void sboxDisconnect();
    void fileModificationTimeout();
    void newTcpConnection();
    void disconnectedTcpConnection();
    void clientTcpData();
    void newNotifyData(QByteArray frame);
    // Writes a file on the machine; true when every block was written.  Without a mixer it
    // says "Not connected" and returns false.
    bool writeFile(const QString& name, const QByteArray& data) override;
    void presetsOpen();
    void connectionOpen();
    void controlsOpen();
    void playerOpen();
    void settingOpen();
    void editorOpen();
    void recordOpen();
    void openSboxDialog();
    void timedReboot();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setBacklight(int level);
    void applyCaptionOverrides();
    void openScreen(Screen screen);
    // Steps of the start-up that bring up the network: the panel's request handlers, the
    // local server, the notify relay, the discovery socket, the announcement and the
    // housekeeping timer.
    void startNetwork();
    // Closes every socket and drops the parameter model before the window's members go.
    void stopNetwork();
    void registerPanelHandlers();
    // The resource folder as the local server serves it, the settings file kept out.
    ConfinedFolder servedFolder() const;
    // The connection button and the seven machine buttons in the connected or idle look.
    void showMachineLinked(bool linked);
    // True while events are run from inside some call (a waiting RPC call, a modal dialog),
    // which may be code of the parameter model: the model is not replaced then.
    bool modelMayBeInUse() const;
    // Forgets a local client and closes its socket.
    void dropClient(QTcpSocket* socket);
    // Forgets a socket that never became the machine or streamer socket.
    void discardSocket(QTcpSocket* socket);

    Ui::MainWindow* ui = nullptr;
    QString m_styleFile;
    QTranslator* m_translator = nullptr;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    QSettings* m_settings = nullptr;
    StreamSettings m_machineSettings;
    int m_model = 0;
    QPointer<QObject> m_container;  // the DSP parameter container of the connected model
    QPointer<QTcpSocket> m_sboxSocket;
    QUdpSocket* m_udp = nullptr;
    QPointer<QTcpSocket> m_machineSocket;
    RpcService m_rpc;
    ConnectionData m_machineData;
    ConnectionData m_sboxData;
    bool m_machineWarned = false;
    bool m_sboxWarned = false;
    QTcpSocket* m_currentClient = nullptr;
    QMap<Screen, QPointer<QDialog>> m_screens;
    QFileSystemWatcher* m_styleWatcher = nullptr;
    QMap<QString, QString> m_captionOverrides;
    QMap<QString, QTimer*> m_fileTimers;       // pending file-change notices by file name
    QPointer<QTcpSocket> m_attemptSocket;      // the mixer socket while connectToMachine runs
    bool m_connecting = false;                 // connectToMachine is running
    bool m_sboxConnecting = false;
    bool m_sboxReopen = false;                 // the streamer screen opens when the box (re)connects
    QTimer* m_scanTimer = nullptr;
    QTimer* m_holdTimer = nullptr;             // a press held on volButton opens the editor
};
