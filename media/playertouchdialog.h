#pragma once
// "One Touch Play": a simplified full-screen player with a big play and a big stop button,
// the song name, the repeat-song switch and the two player volume strips.  It drives the
// song player's own buttons, so the song player stays the one remote control.

#include <QDialog>

namespace Ui { class PlayerTouchDialog; }

class QAbstractButton;

class PlayerTouchDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayerTouchDialog(QWidget* parent = nullptr);
    ~PlayerTouchDialog() override;

    // Takes the song player's two repeat buttons: the repeat-song switch follows the
    // player's and the other way round; the list repeat is not offered here.
    void attachRepeat(QAbstractButton* repeatSong, QAbstractButton* repeatList);
    // Takes the song player's play and stop buttons: the big buttons click them.
    void attachTransport(QAbstractButton* play, QAbstractButton* stop);
    void setSongName(const QString& text);

public slots:
    void playbackChange(bool stopped);
    void songName(const QString& text);
    void stopSetFade();

private:
    Ui::PlayerTouchDialog* ui;
};
