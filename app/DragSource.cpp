// A test helper: a small window that drags the file named on its command line, as a file manager
// does, so that the end-to-end tests drop a real file on the program with xdotool. The drag starts
// when the left button is pressed on it and moved.
//   usage: drag_source FILE
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class TDragSource : public QLabel {
public:
    explicit TDragSource(const QString& path) : QLabel(path), path_(path)
    {
        setWindowTitle(QStringLiteral("Origen del arrastre"));
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(path_) });
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString path_;
    QPoint pressed_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (application.arguments().size() != 2)
        return 2;
    TDragSource source(application.arguments().at(1));
    source.setGeometry(1060, 80, 200, 100);
    source.show();
    return application.exec();
}
