#include "main/SvgIcon.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

namespace pixlor::ui {

namespace {

// Renders the drawing afresh for every size, so the icon stays sharp at any scale. The file is
// parsed when the icon is first drawn, so a window's buttons cost nothing until they show.
class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(QString file) : file_(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap((QSizeF(rect.size()) * scale).toSize(), mode, state, scale));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `pixels` is the size in device pixels (QIcon has already multiplied by the scale).
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        if (pixels.isEmpty() || !Renderer().isValid())
            return {};
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            Renderer().render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        QPixmap pm = QPixmap::fromImage(std::move(image));
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("pixlor-svg"); }

private:
    SvgIconEngine(const SvgIconEngine&) = default;

    QSvgRenderer& Renderer()
    {
        if (!renderer_)
            renderer_ = std::make_shared<QSvgRenderer>(file_);
        return *renderer_;
    }

    QString file_;
    std::shared_ptr<QSvgRenderer> renderer_; // shared with the clones made after the first draw
};

} // namespace

QIcon SvgIcon(const QString& name)
{
    QString file = QStringLiteral(":/icons/%1.svg").arg(name);
    if (!QFile::exists(file))
        return {};
    return QIcon(new SvgIconEngine(std::move(file)));
}

} // namespace pixlor::ui
