// The application object: its identity, and the command line, whose file
// arguments (after the toolkit's own options) enter the list as drops do.

#include <QFile>
#include <QTest>
#include <string>
#include <vector>

#include "ConverterApp.h"
#include "ConverterDlg.h"
#include "StartupOptions.h"
#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

class TestConverterApp : public QObject {
  Q_OBJECT

 public:
  explicit TestConverterApp(const CConverterApp& app) : m_app(app) {}

 private slots:
  void identity();
  void fileArgumentsAreKept();
  void startupOptions();

 private:
  const CConverterApp& m_app;
};

void TestConverterApp::identity() {
  QCOMPARE(QCoreApplication::applicationName(), u"Carvelin"_s);
  QCOMPARE(QCoreApplication::applicationVersion(), u"1.0.0.1"_s);
  QCOMPARE(QGuiApplication::desktopFileName(), u"org.example.carvelin"_s);
  const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
  QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                                QSize(64, 64), QSize(128, 128), QSize(256, 256)}));
  // The main window shows the program's icon.
  CConverterDlg dialog;
  QCOMPARE(dialog.windowIcon().availableSizes(), sizes);
  // A desktop on X11 matches the window to its .desktop entry by the class
  // of WM_CLASS, which the toolkit takes from the application's name.
  QFile entry(QStringLiteral(CARVELIN_DESKTOP_FILE));
  QVERIFY(entry.open(QIODevice::ReadOnly));
  const QByteArrayList lines = entry.readAll().split('\n');
  QVERIFY(lines.contains("StartupWMClass=" + QCoreApplication::applicationName().toUtf8()));
}

// Bytes as the system gave them: the second name is not UTF-8.
void TestConverterApp::fileArgumentsAreKept() {
  QByteArrayList files;
  for (const std::u16string& file : m_app.Files()) {
    files.append(QByteArray::fromStdString(carvelin::PathFromText(file)));
  }
  QCOMPARE(files.join('|'), QByteArray("/subs/a.srt|caf\xE9.smi|notes.txt"));
}

// Only --help, -h and --version before "--" answer without the window.
void TestConverterApp::startupOptions() {
  struct Case {
    std::vector<const char*> args;
    const char* startsWith;  // null: the window opens
  };
  const Case cases[] = {
      {{"--help"}, "Usage: carvelin [FILE...]\n"},
      {{"a.srt", "-h"}, "Usage: carvelin [FILE...]\n"},
      {{"--version", "--help"}, "carvelin " CARVELIN_VERSION "\n"},
      {{"a.srt"}, nullptr},
      {{"--", "--help"}, nullptr},
      {{"--helpx", "-help"}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> output = StartupOutput(c.args);
    QCOMPARE(output.has_value(), c.startsWith != nullptr);
    if (output) QVERIFY2(output->starts_with(c.startsWith), output->c_str());
  }
}

int main(int, char** argv) {
  std::vector<char*> args{argv[0],
                          const_cast<char*>("/subs/a.srt"),
                          const_cast<char*>("-platform"),
                          const_cast<char*>("offscreen"),
                          const_cast<char*>("caf\xE9.smi"),
                          const_cast<char*>("notes.txt")};
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  CConverterApp app(count, args.data());
  TestConverterApp test(app);
  char* testArgs[] = {argv[0], nullptr};
  return QTest::qExec(&test, 1, testArgs);
}

#include "TestConverterApp.moc"
