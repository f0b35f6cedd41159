// Qt Designer plugin: one custom-widget collection holding every class of the kit's registry,
// each under the group named by the page it registered on.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QWidget>

#include "controls/KitRegistry.h"

namespace {

class KitWidget : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    KitWidget(const pixlor::kit::KitComponent& c, QObject* parent) : QObject(parent), component_(c) {}
    QString name() const override { return component_.ClassName; }
    QString group() const override { return component_.Page; }
    QString toolTip() const override { return component_.ClassName; }
    QString whatsThis() const override { return component_.ClassName; }
    QString includeFile() const override { return component_.IncludeFile; }
    QIcon icon() const override { return {}; }
    bool isContainer() const override { return false; }
    // Designer and the form loaders apply the stored properties right after this, in the
    // form's order; a control with a loading state takes them as stored and settles when
    // control returns to the event loop, once the whole form is built.
    QWidget* createWidget(QWidget* parent) override
    {
        QWidget* w = component_.Create(parent);
        if (w && w->metaObject()->indexOfMethod("BeginLoading()") >= 0) {
            QMetaObject::invokeMethod(w, "BeginLoading", Qt::DirectConnection);
            QMetaObject::invokeMethod(w, "Loaded", Qt::QueuedConnection);
        }
        return w;
    }

private:
    pixlor::kit::KitComponent component_;
};

class BrumvikCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit BrumvikCollection(QObject* parent = nullptr) : QObject(parent)
    {
        pixlor::kit::RegisterKit();
        for (const pixlor::kit::KitComponent& c : pixlor::kit::RegisteredComponents())
            widgets_.append(new KitWidget(c, this));
    }
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

private:
    QList<QDesignerCustomWidgetInterface*> widgets_;
};

} // namespace

#include "BrumvikDesignerPlugin.moc"
