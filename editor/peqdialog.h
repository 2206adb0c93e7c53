#pragma once
// The equaliser editor of one channel: the response curve with its draggable handles on
// one page, the band controls on the other, and for notch banks the feedback detector.

#include "editor/editorsupport.h"

class DspParPeq;
class FrdetectBox;
class QPropertyAnimation;
namespace Ui { class PeqDialog; }

class PeqDialog : public SubDialog {
    Q_OBJECT
public:
    // Equalisers with more bands than this offer the fixed band layouts.
    static constexpr int PresetBandsAbove = 30;

    PeqDialog(DspParPeq* peq, QWidget* parent = nullptr);
    ~PeqDialog() override;

    // Rebuilds the band groups (one per visible band, two for a high/low-pass pair).
    void buildBands();
    // The feedback detector of a notch bank; null for other kinds.
    FrdetectBox* detector() const;

    // The fixed band layouts offered by selectPreset().
    static QStringList presetItems();

public slots:
    void selectPreset();
    void udScroll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void addBandGroup(int band, int hue);
    void addPassGroup(int band, bool lower);
    void fitPages();
    void updatePageIcon();

    Ui::PeqDialog* ui;
    QPointer<DspParPeq> m_peq;
    QPropertyAnimation* m_scroll = nullptr;
    int m_bandStretch = 1;  // height of the band page against the curve page
};
