#include "installer/WindowTexts.h"

#include <array>

namespace installer {
namespace {

struct LanguageTexts
{
    int languageId;
    const char* caption;
    const char* alreadyRunning;
    const char* lockUnavailable;
    const char* invalidCommandLine;
    const char* okButton;
};

// English first: the texts for every language without a row of its own.
constexpr std::array kRefusalTexts = {
    LanguageTexts{1033, "Installer",
                  "Another installation is already in progress. Complete that installation "
                  "before starting this one.",
                  "The installation cannot start: the installer's lock cannot be taken. Run the "
                  "installer as root (for example with sudo).",
                  "The command line is not valid.\nUse: msiexec /i PACKAGE [/qn] "
                  "[TRANSFORMS=FILE] [REMOVE=ALL | REINSTALL=ALL]",
                  "OK"},
    LanguageTexts{1031, "Installationsprogramm",
                  "Es wird bereits eine andere Installation ausgeführt. Schließen Sie diese "
                  "Installation ab, bevor Sie eine neue starten.",
                  "Die Installation kann nicht beginnen: Die Sperre des Installationsprogramms "
                  "kann nicht gesetzt werden. Führen Sie das Installationsprogramm als root aus "
                  "(zum Beispiel mit sudo).",
                  "Die Befehlszeile ist ungültig.\nAufruf: msiexec /i PAKET [/qn] "
                  "[TRANSFORMS=DATEI] [REMOVE=ALL | REINSTALL=ALL]",
                  "OK"},
    LanguageTexts{1034, "Instalador",
                  "Ya hay otra instalación en curso. Complete esa instalación antes de iniciar "
                  "esta.",
                  "La instalación no puede comenzar: no se puede obtener el bloqueo del "
                  "instalador. Ejecute el instalador como root (por ejemplo, con sudo).",
                  "La línea de comandos no es válida.\nUso: msiexec /i PAQUETE [/qn] "
                  "[TRANSFORMS=ARCHIVO] [REMOVE=ALL | REINSTALL=ALL]",
                  "Aceptar"},
    LanguageTexts{1036, "Programme d'installation",
                  "Une autre installation est déjà en cours. Terminez-la avant de lancer "
                  "celle-ci.",
                  "L'installation ne peut pas démarrer : le verrou du programme d'installation "
                  "ne peut pas être pris. Exécutez le programme d'installation en tant que root "
                  "(par exemple avec sudo).",
                  "La ligne de commande n'est pas valide.\nUtilisation : msiexec /i PAQUET [/qn] "
                  "[TRANSFORMS=FICHIER] [REMOVE=ALL | REINSTALL=ALL]",
                  "OK"},
    LanguageTexts{1041, "インストーラー",
                  "別のインストールが既に実行中です。そのインストールを完了してから、このイン"
                  "ストールを開始してください。",
                  "インストールを開始できません。インストーラーのロックを取得できませんでした"
                  "。インストーラーを root として実行してください (例: sudo)。",
                  "コマンド ラインが正しくありません。\n使用法: msiexec /i パッケージ [/qn] "
                  "[TRANSFORMS=ファイル] [REMOVE=ALL | REINSTALL=ALL]",
                  "OK"},
    LanguageTexts{1042, "설치 관리자",
                  "다른 설치가 이미 진행 중입니다. 해당 설치를 완료한 후 이 설치를 시작하십시오"
                  ".",
                  "설치를 시작할 수 없습니다. 설치 관리자의 잠금을 얻을 수 없습니다. 설치 관리"
                  "자를 root로 실행하십시오(예: sudo 사용).",
                  "명령줄이 올바르지 않습니다.\n사용법: msiexec /i 패키지 [/qn] "
                  "[TRANSFORMS=파일] [REMOVE=ALL | REINSTALL=ALL]",
                  "확인"},
    LanguageTexts{1049, "Установщик",
                  "Уже выполняется другая установка. Завершите её, прежде чем начинать эту.",
                  "Не удаётся начать установку: не удаётся получить блокировку установщика. "
                  "Запустите установщик от имени root (например, через sudo).",
                  "Недопустимая командная строка.\nИспользование: msiexec /i ПАКЕТ [/qn] "
                  "[TRANSFORMS=ФАЙЛ] [REMOVE=ALL | REINSTALL=ALL]",
                  "ОК"},
    LanguageTexts{1054, "โปรแกรมติดตั้ง",
                  "มีการติดตั้งอื่นกำลังดำเนินการอยู่ โปรดให้การติดตั้งนั้นเสร็จสิ้นก่อนเริ่มการ"
                  "ติดตั้งนี้",
                  "ไม่สามารถเริ่มการติดตั้งได้ เนื่องจากไม่สามารถล็อกโปรแกรมติดตั้งได้ โปรดเรียกใช้"
                  "โปรแกรมติดตั้งในฐานะ root (เช่น ด้วย sudo)",
                  "บรรทัดคำสั่งไม่ถูกต้อง\nวิธีใช้: msiexec /i แพ็กเกจ [/qn] [TRANSFORMS=ไฟล์] "
                  "[REMOVE=ALL | REINSTALL=ALL]",
                  "ตกลง"},
    LanguageTexts{2052, "安装程序", "另一个安装正在进行中。请先完成该安装，然后再开始此安装。",
                  "无法开始安装：无法获取安装程序的锁。请以 root 身份运行安装程序（例如使用 "
                  "sudo）。",
                  "命令行无效。\n用法: msiexec /i 程序包 [/qn] [TRANSFORMS=文件] [REMOVE=ALL | "
                  "REINSTALL=ALL]",
                  "确定"},
    LanguageTexts{1028, "安裝程式", "另一個安裝正在進行中。請先完成該安裝，再開始此安裝。",
                  "無法開始安裝：無法取得安裝程式的鎖定。請以 root 身分執行安裝程式（例如使用 "
                  "sudo）。",
                  "命令列無效。\n用法: msiexec /i 套件 [/qn] [TRANSFORMS=檔案] [REMOVE=ALL | "
                  "REINSTALL=ALL]",
                  "確定"},
};

} // namespace

RefusalTexts RefusalTextsFor(Refusal refusal, int languageId)
{
    constexpr int kSpainModernSort = 3082;
    const int wanted = languageId == kSpainModernSort ? 1034 : languageId;
    const LanguageTexts* row = &kRefusalTexts.front();
    for (const LanguageTexts& candidate : kRefusalTexts) {
        if (candidate.languageId == wanted) {
            row = &candidate;
        }
    }
    const char* text = refusal == Refusal::AlreadyRunning    ? row->alreadyRunning
                       : refusal == Refusal::LockUnavailable ? row->lockUnavailable
                                                             : row->invalidCommandLine;
    return {row->caption, text, row->okButton};
}

QLabel* WrappedLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(Text(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* TitleLabel(const std::string& text, QWidget* parent)
{
    QLabel* label = WrappedLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

} // namespace installer
