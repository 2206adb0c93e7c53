#pragma once
// The installer's mixing desk: one wide row of channel strips (microphones, player, buses,
// outputs) in a view that shows one part at a time, moved by navigation buttons, with a
// mini-map of where the view is.

#include <QDialog>
#include <QIcon>

class PresetsGroupBox;
class QPropertyAnimation;
namespace Ui { class EditorDialog; }

class EditorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int LargeModel = 128;
    // Sideways steps of the large model: the first and last pages line up with strip
    // boundaries, inner pages move by a whole view.
    static constexpr int FirstStep = 485, InnerStep = 776, LastStep = 291;
    // The width assumed before the first layout pass has measured the row.
    static constexpr int UnlaidMaximum = 1600;
    // Every channel strip is this wide (its form says so), the preset column three times
    // as wide: the view's pages then begin and end on strip boundaries.
    static constexpr int StripWidth = 97, PresetsWidth = 3 * StripWidth;

    // Strip counts of a model.
    struct Layout {
        int mics, players, buses, outs;
    };
    static Layout layoutOf(int model);

    // Where each navigation slot moves a scroll bar at value of maximum (the scroll bar
    // clamps the result).
    static int flipTarget(int value, int maximum);
    static int leftTarget(int value, int maximum);
    static int rightTarget(int value);
    // Left edge of the mini-map's window for horizontal value h.
    static double miniMapX(int h, int hMax, double sizeX);

    explicit EditorDialog(QWidget* parent = nullptr);
    ~EditorDialog() override;

    int model() const { return m_model; }
    PresetsGroupBox* presetsColumn() const { return m_presets; }

public slots:
    void udScroll();
    void lrScroll();
    void lScroll();
    void rScroll();
    void updateNavigation();
    void openMixerSetupDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void animate(QPropertyAnimation* animation, int target);

    Ui::EditorDialog* ui;
    PresetsGroupBox* m_presets = nullptr;
    int m_model = 0;
    double m_sizeX = 0;
    QPropertyAnimation* m_vertical = nullptr;
    QPropertyAnimation* m_horizontal = nullptr;
    QIcon m_leftIcon, m_rightIcon;
};
