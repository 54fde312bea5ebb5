#pragma once

#include "widgets/frm_base.h"

#include <QElapsedTimer>

class QLabel;

namespace pos {

// The please-wait window: a running indicator and the caller's message, shown without
// waiting while the caller works on the same thread.
class TfrmWaitShow : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmWaitShow(QWidget* parent = nullptr);

    // Shows the message and paints the window at once, before the caller's work blocks
    // the thread.
    void showMessage(const QString& text);
    // Shows how far the work is under the message. Painting costs far more than the work
    // between two calls, so the window is painted at once only when it was last painted
    // 100 ms ago or more (true then); otherwise the next paint shows this step.
    bool showProgress(const QString& text);

private:
    QLabel* lblMessage_;
    QLabel* lblProgress_;
    QElapsedTimer sincePainted_;
};

}  // namespace pos
