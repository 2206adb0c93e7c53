#pragma once
// The simulated Orvo streamer: cameras with names, states and still images, automatic or
// manual camera selection, the output stream, and a live test picture sent to every panel
// that talks to it as a JPEG preview over UDP.  Its camera names live in orvo.ini in the
// data folder; everything else starts afresh with the process.

#include "link/sboxprotocol.h"
#include "sim/simmachine.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QVector>

class QUdpSocket;

class SimStreamer : public SimCommandSet {
    Q_OBJECT
public:
    // Output start-up time (the output reports itself connecting meanwhile), automatic
    // switching period, status heartbeat.
    static constexpr int StartUpMs = 2000;
    static constexpr int AutoSwitchMs = 8000;
    static constexpr int HeartbeatMs = 1000;
    // Largest picture the preview fits into its datagrams' 16-bit offsets.
    static constexpr int MaxPicture = 65000;

    explicit SimStreamer(SimMachine* machine);
    ~SimStreamer() override;

    bool autoSelect() const { return m_auto; }
    int activeCamera() const { return m_active; }
    int cameraCount() const { return m_cameras.size(); }
    Sbox::Status status() const;
    QString describe() const;
    int framesSent() const { return m_framesSent; }

    void setAutoSelect(bool on);
    void setActiveCamera(int index);
    // Count from 1 to Sbox::MaxCameras.
    void setCameraCount(int count);
    bool setCamera(int index, int flags, int width, int height);
    // The fault applies to the next `frames` frames, or until changed when 0.
    void setPreviewFault(SimOptions::PreviewFault fault, int frames);

    // Still image of a camera as served under "::cam%1": 240 x 135 pixels of 4 bytes, top
    // row first.
    QByteArray still(int camera) const;
    // Camera names as key-value text ("cam%1name").
    QByteArray names() const;
    // The preview picture at this moment.
    QImage picture(qint64 ms) const;

private:
    struct Camera {
        QString name;
        Sbox::Camera state;
        QColor color;
    };
    bool read(const QByteArray& payload, QByteArray& reply);
    bool write(const QByteArray& payload);
    bool readFile(const QByteArray& payload, QByteArray& reply);
    void notify(qint32 kind);
    void streamingChanged(bool on);
    void tick();
    void sendFrame();
    QByteArray encode(const QImage& image);
    void loadNames();

    QVector<Camera> m_cameras;
    bool m_auto = true;
    int m_active = 0;
    qint8 m_outFlags = 0;
    qint64 m_startedAt = -1;       // when the output was started, while it starts up
    qint64 m_lastSwitch = 0;
    QTimer m_tick;
    QTimer m_frameTimer;
    QUdpSocket* m_udp = nullptr;
    int m_frame = 0;
    int m_framesSent = 0;
    int m_quality = 70;
    SimOptions::PreviewFault m_fault = SimOptions::PreviewFault::None;
    int m_faultFrames = 0;
    QByteArray m_stillCache[Sbox::MaxCameras];  // the still being read, taken when row 0 is asked for
    QByteArray m_jpeg;
};
