// Until the application shell exists, the executable says what is built.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "Velmora " << VELMORA_VERSION
                        << ": the core library (study data model, transcripts, language models, analysis engines, exports) is built; the application window is not yet.\n";
    return 0;
}
