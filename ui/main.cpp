#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget form1;
    form1.setObjectName(QStringLiteral("Form1"));
    form1.setWindowTitle(
        QStringLiteral("Passa basso con retroazione positiva e guadagno unitario"));
    form1.show();
    return QApplication::exec();
}
