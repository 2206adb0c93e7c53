#pragma once
// The streamer box's screen: starts and stops the output stream, switches between automatic
// and manual camera selection, activates a camera in manual mode, shows the state of the
// output, the audio input and every camera with a still image per camera, and a live preview
// of the output that the box sends as JPEG pictures over UDP.  It keeps no state of the box
// beyond what the box last reported.

#include "link/sboxprotocol.h"
#include "streamer/previewdecoder.h"

#include <QDialog>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QPixmap>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcStreamer)

class QGroupBox;
class QLabel;
class QUdpSocket;
class RpcService;
class StatusButton;
struct RpcHeader;

namespace Ui { class SboxDialog; }

class SboxDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int NoSignalMs = 4100;
    static constexpr int StillPeriodMs = 10000;
    static constexpr int StillWidth = 120;
    static constexpr int StillHeight = 66;

    explicit SboxDialog(QWidget* parent = nullptr);
    ~SboxDialog() override;

    int cameraCount() const { return m_cameraCount; }
    int activeCamera() const { return m_activeCamera; }
    const PreviewAssembler& assembler() const { return m_assembler; }
    // Preview pictures shown since the dialog opened, the one showing, and whether it is
    // the "No Signal" picture.
    int framesShown() const { return m_framesShown; }
    QImage shownPicture() const;
    bool noSignalShown() const { return m_noSignalShown; }
    // The area the preview covers; pictures are decoded for it.
    QSize previewArea() const;

    // "OK", "STOP" or "CONNECTING" for a state flag byte.
    static QString stateText(int flags);

public slots:
    void camClick();
    void updateCamInterface();
    void manualToggle(bool on);
    void streamToggle(bool on);
    void newUdpFrame();
    void noSignalTimeout();
    void updatePreview();

private:
    QIODevice* socket() const;
    RpcService* rpc() const;
    void ask(qint32 kind);
    void set(qint32 kind, qint32 value);
    // Replies to 513 and notifications 515 (the latter only from the streamer's socket).
    void statusReply(const RpcHeader& header, const QByteArray& payload);
    bool statusNotified(const RpcHeader& header, const QByteArray& payload, QByteArray& reply);
    void apply(const Sbox::Value& value);
    void applyStatus(const Sbox::Status& status);
    void refreshButtons();
    void clearCameras();
    // The address preview datagrams must come from: the connected streamer's.
    QHostAddress streamerAddress() const;

    Ui::SboxDialog* ui;
    QList<QGroupBox*> m_camBoxes;
    QList<QLabel*> m_previewLabels;
    QList<QLabel*> m_parLabels;
    QList<QLabel*> m_statLabels;
    QList<StatusButton*> m_activateButtons;
    int m_cameraCount = 0;
    int m_activeCamera = -1;
    int m_generation = 0;  // bumped on every rebuild of the camera boxes

    QUdpSocket* m_udp = nullptr;
    QTimer m_noSignalTimer;
    QTimer m_stillTimer;
    PreviewAssembler m_assembler;
    PreviewDecoder m_decoder;
    QByteArray m_datagram;  // one datagram, allocated once
    QPixmap m_noSignal;
    QImage m_noSignalScaled;
    int m_framesShown = 0;
    bool m_noSignalShown = false;
    bool m_readingStills = false;
};
