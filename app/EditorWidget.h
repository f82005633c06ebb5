// The widget that hosts the reading view inside the main window's client panel.
//
// The view draws on a back buffer that keeps its pixels between paints, as a screen does:
// a repaint request marks a region dirty, the next paint event lets the view paint with the
// drawing clipped to that region, and the buffer is shown. Drawing outside a paint (the
// caret's blink) goes straight onto the buffer and is shown at once.
#pragma once

#include "desktop/QtCanvas.h"
#include "view/ViewHost.h"
#include "view/ViewServices.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;
class TEditeur;

class EditorWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    EditorWidget(QWidget* parent, QScrollBar* scrollBar, std::function<platform::Font()> parentFont);
    ~EditorWidget() override;

    // Creates the view on services that outlive it; the widget owns the view.
    TEditeur& CreateView(const ViewServices& services);
    TEditeur* View() const { return view_.get(); }

    // ViewHost
    platform::Size ClientSize() const override;
    platform::Canvas& ViewCanvas() override;
    void Invalidate() override;
    void InvalidateRect(const platform::Rect& r) override;
    platform::Point ClientToScreen(platform::Point p) const override;
    std::unique_ptr<platform::Timer> CreateTimer() override;
    platform::Font ParentFont() const override;
    int ScrollPosition() const override;
    void SetScrollPosition(int position) override;

    const QImage& Buffer() const { return buffer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void MakeBuffer();
    // A click in the scroll bar's trough moves by the view's page, and the handle's length
    // shows the view's share of what the bar scrolls through.
    void UpdateScrollPage();

    QScrollBar* scrollBar_;
    std::function<platform::Font()> parentFont_;
    QImage buffer_;
    std::unique_ptr<platform::QtCanvas> canvas_;
    QRegion dirty_;
    bool painting_ = false;
    bool pressed_ = false;
    std::unique_ptr<TEditeur> view_;
};
