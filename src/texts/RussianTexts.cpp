// The Russian table. The file is UTF-8 and its texts stay UTF-8 in the
// program (MSVC reads and keeps them so with /utf-8); the Windows program
// converts them to its ANSI code page once, when it picks this table. Every
// character here exists in code page 1251: Cyrillic letters, the quotes «»,
// the dashes — and –, and no arrows or other signs outside it.
#include "texts/TextTables.h"

namespace morvasket {
namespace {

using enum TextId;

// The watcher's --help.
constexpr std::string_view kRussianHelp = R"(Запуск: morvasket-watch [ПАРАМЕТР]... SAVE_FILE [-- GAME_COMMAND [АРГУМЕНТ]...]
        morvasket-watch --find [ПАПКА]...
        morvasket-watch --help | --version

Сберегает каждое сохранение, которым Heroes of Might and Magic III
перезаписывает SAVE_FILE. Запись в SAVE_FILE программа замечает сразу (а там,
где файловая система о записи не извещает, — не позже чем через 5 секунд).
Когда игра запишет его, программа выжидает, пока файл не простоит без
изменений 300 мс и в нём не окажется один целый поток gzip, а если файл кто-то
держит открытым для записи — ждёт, пока его закроют (не дольше 5 секунд).
Затем она забирает сохранение, читает из него игровую дату и номер игрока и
записывает его в ту же папку под именем
    ПРЕФИКС ДАТА [ИГРОК].РАСШ
где ДАТА — цифры месяца, недели и дня, ИГРОК — номер игрока, РАСШ —
расширение SAVE_FILE: «AUTOSAVE 321 [3].GM1» — сохранение игрока 3 от 1-го дня
2-й недели 3-го месяца. Часть, которую не удалось прочитать из сохранения,
пропускается. Сохранение, которое игра запишет, пока программа записывает
предыдущее, забирается сразу после него. Более позднее сохранение с тем же
именем заменяет прежнее. Имена, записанные данные и рабочие файлы — те же, что
у Morvasket для Windows, поэтому обе программы могут по очереди работать с
одной папкой.

Параметры:
  -p, --prefix=ТЕКСТ начинать имена сохранений с ТЕКСТА; по умолчанию — имя
                     SAVE_FILE без расширения («AUTOSAVE» для AUTOSAVE.GM1).
                     ТЕКСТ не может содержать / \ : * ? " < > |
  -u, --unpack       записывать каждое сохранение распакованным (без сжатия
                     gzip, которым пользуется игра, — в таком виде его читают
                     другие программы), а не в том виде, в каком его записала
                     игра
  -v, --verbose      сообщать о каждом шаге в стандартный поток ошибок
      --log=ФАЙЛ     вести журнал в ФАЙЛЕ вместо
                     $XDG_STATE_HOME/morvasket/watch.log (по умолчанию
                     ~/.local/state/morvasket/watch.log)
      --find         показать файлы сохранений игры (*.GM1–*.GM8, *.CGM),
                     сначала новые, с указанием давности, чтобы найти
                     SAVE_FILE: те, что лежат в каждой ПАПКЕ и её подпапках,
                     а без ПАПОК — те, что лежат в папках «Games» (в любом
                     регистре букв) из ~/.wine, $WINEPREFIX, префиксов Proton
                     и игр всех библиотек Steam, названных в
                     libraryfolders.vdf (а в префиксе HD Edition,
                     compatdata/297000, — любые), а также из префиксов и игр
                     Lutris и Heroic (~/Games, ~/Games/Heroic/Prefixes).
                     Под каждым автосохранением выводятся параметры запуска,
                     которые нужно вставить в «Свойства» игры в Steam (или в
                     настройку обёртки в Lutris или Heroic): полный путь к
                     этой программе, --prefix Game, путь к сохранению в
                     кавычках для оболочки и «-- %command%». С --verbose
                     называет каждую папку, в которой ищет, и каждую, которую
                     не может прочитать
  -h, --help         показать эту справку и выйти
  -V, --version      показать версию и выйти

Без GAME_COMMAND программа наблюдает, пока её не остановят клавишами Ctrl+C
(SIGINT), сигналом SIGTERM или SIGHUP; если в этот момент она записывает
сохранение, то сначала дописывает его. SIGQUIT (Ctrl+\), SIGKILL и любой
другой сигнал, действие которого по умолчанию завершает программу (SIGUSR1,
SIGUSR2, SIGALRM и подобные), завершают её сразу; сохранение, которое она
тогда записывала, остаётся в рабочем файле, и следующий перехват переименует
его в «Morvasket unstored save N». SIGPIPE её не завершает. Сигнал, который
игнорировался на момент её запуска (SIGHUP под nohup, SIGINT в фоновом задании
сценария), игнорируется и дальше — и ею, и игрой.

С GAME_COMMAND программа — обёртка запуска: она запускает игру, наблюдает, пока
игра работает, забирает сохранение, записанное игрой при выходе, и завершается
с кодом выхода игры. SIGINT, SIGTERM и SIGHUP передаются игре. Лаунчер,
который запускает настоящую игру и сразу завершается, наблюдение не прерывает:
оно продолжается, пока не завершатся игра и все запущенные ею процессы. В Steam
откройте «Свойства» игры и задайте «Параметры запуска»
    morvasket-watch "/path/to/Games/AUTOSAVE.GM1" -- %command%
В обёртке о неудавшемся перехвате сообщается, и перехват начинается заново.
Обёртка никогда не мешает играть: если её командная строка неверна, за её
папкой уже наблюдают или её перехват не может начаться, она сообщает причину и
запускает игру без перехвата.

Один наблюдатель на папку: пока наблюдатель работает, он блокирует папку
SAVE_FILE (файла для этого не создаётся), а второй наблюдатель этой папки
сообщает, какой процесс за ней наблюдает, и завершается с кодом 2.

Когда перехват заканчивается, одна строка в стандартном потоке ошибок сообщает
причину. В журнале остаётся строка о каждом запуске и завершении, каждом
записанном сохранении и каждой ошибке; после 1 МиБ журнал переименовывается в
«watch.log.1» (заменяя прежний) и начинается новый. Если сохранение не
записано, перехват не может начаться или игру не удаётся запустить, а в сеансе
рабочего стола есть notify-send, об этом сообщает и уведомление.

Вывод: по строке в стандартный поток вывода на каждое записанное сохранение —
местное время и имя сохранения, например
    2026-05-01 21:14:03  AUTOSAVE 321 [3].GM1
Ошибки выводятся в стандартный поток ошибок, с текстами Morvasket для Windows.

Рабочие файлы в папке SAVE_FILE: «temp.gz» (забранное сохранение), «temp.gzp»
(распаковка) и «temp.gm» (распакованное). Сохранение, оставшееся в «temp.gz»
или «temp.gm» после неудавшегося или прерванного перехвата этой программы или
Morvasket для Windows, следующий перехват в этой папке переименовывает в
«Morvasket unstored save N.РАСШ» (или «... N (unpacked).РАСШ»). Записанное
сохранение сбрасывается на диск, прежде чем считается записанным. Файлы
Morvasket для Windows («gzip.exe», «unpack.bat») не трогаются.

Коды выхода:
  0    работа остановлена сигналом SIGINT, SIGTERM или SIGHUP;
       с --find: сохранения найдены
  1    перехват не удался (в сообщении указано, где осталось сохранение);
       с --find: сохранений нет
  2    неверная командная строка, папки нет или за ней уже следит другой
       экземпляр, или перехват не может начаться (например, префикс слишком
       длинный для папки); причина указана в сообщении. С GAME_COMMAND игра
       всё равно запускается, без перехвата, и учитывается её код
  С GAME_COMMAND: код выхода игры (128+N, если её завершил сигнал N),
  126, если игру не удаётся запустить, 127, если она не найдена.
)";

// Pairs each id with its Russian text. The array takes its length from the entries, so adding a
// line needs no count changed. A number in braces names the argument, not its place:
// UnpackedTooLarge uses {1} twice with {2} between, so a reworded sentence must keep each number
// with its meaning. With a local time as {1} and a save's name as {2}, WatchStoredLine gives
// "2026-05-01 21:14:03  AUTOSAVE 321 [3].GM1", the example in the help. Causes such as
// UnknownError end without a period because sentences like MoveSourceFailed put their own after
// the inserted cause.
constexpr std::array kEntries{
    TextEntry{Form1Caption, "Morvasket v2.05 [rus]"},
    TextEntry{GameVersionLabel, "Издание игры:"},
    TextEntry{EditionTE, "Heroes 3.5: TE или WoG"},
    TextEntry{EditionSoD, "Heroes III: SoD или другое"},
    TextEntry{UnpackSavesBox, "Распаковывать сохранения"},
    TextEntry{SourceFileLabel, "Файл сохранения:"},
    TextEntry{BrowseButton, "Обзор..."},
    TextEntry{PrefixLabel, "Префикс имени файла:"},
    TextEntry{StartButton, "Старт"},
    TextEntry{StopButton, "Стоп"},
    TextEntry{LastSaveGroup, "  Последнее сохранение  "},
    TextEntry{NoInfo, "Нет данных"},
    TextEntry{Condition, "Состояние"},

    TextEntry{StatusWaiting, "сохранение замечено, короткая пауза...  "},
    TextEntry{StatusGameWriting, "игра ещё записывает сохранение...  "},
    TextEntry{StatusUnpacking, "распаковка...  "},
    TextEntry{StatusSearchingPlayer, "поиск игрока...  "},
    TextEntry{StatusSearchingDate, "поиск игровой даты...  "},
    TextEntry{StatusSaving, "запись сохранения...  "},

    TextEntry{EntryTitle, "morvasket 2.05 [rus]"},
    TextEntry{SetUpTrayTitle, "morvasket 2.04:    {1}"},
    TextEntry{StoredSaveTitle, "morvasket 2.04 [rus]:    {1}"},
    TextEntry{HaltedTitle, "morvasket 2.04 [rus]:    ПЕРЕХВАТ ОСТАНОВЛЕН — копии не пишутся"},

    TextEntry{FileOpenFailed, "Не удаётся открыть файл «{1}». {2}"},
    TextEntry{RegistryInvalidType, "Недопустимый тип данных параметра «{1}»"},
    TextEntry{RegistryGetFailed, "Не удаётся прочитать параметр «{1}»"},
    TextEntry{RegistrySetFailed, "Не удаётся записать параметр «{1}»"},
    TextEntry{LostChosenFile,
              "Не удаётся использовать выбранный файл «{1}»: в его пути есть знаки, которых нет в кодовой странице "
              "параметра Windows «Язык программ, не поддерживающих Юникод», и Windows заменяет каждый из них на "
              "«?». Выберите файл сохранения, в папках и имени которого только латинские буквы, цифры и другие знаки "
              "этого языка, или задайте в параметре «Язык программ, не поддерживающих Юникод» («Панель управления», "
              "«Региональные стандарты», «Дополнительно») язык этих имён."},
    TextEntry{LostRememberedFile,
              "Не удаётся использовать запомненный файл «{1}»: в его пути есть знаки, которых нет в кодовой "
              "странице параметра Windows «Язык программ, не поддерживающих Юникод», и Windows заменяет каждый из "
              "них на «?». Снова выберите файл сохранения кнопкой «Обзор...» в папке, в пути которой только "
              "латинские буквы, цифры и другие знаки этого языка, или задайте в параметре «Язык программ, не "
              "поддерживающих Юникод» («Панель управления», «Региональные стандарты», «Дополнительно») язык этих "
              "имён."},
    TextEntry{LostProgramFile,
              "Morvasket не находит свои вспомогательные файлы рядом с «{1}»: в этом пути есть знаки, которых нет в "
              "кодовой странице параметра Windows «Язык программ, не поддерживающих Юникод», и Windows заменяет "
              "каждый из них на «?». Переместите папку Morvasket туда, где в пути только латинские буквы, цифры и "
              "другие знаки этого языка, или задайте в параметре «Язык программ, не поддерживающих Юникод» "
              "(«Панель управления», «Региональные стандарты», «Дополнительно») язык этих имён."},
    TextEntry{ChosenFolderMissing,
              "Не удаётся использовать выбранный файл «{1}»: его папка «{2}» не существует. Если в имени папки есть "
              "буквы, которых нет в кодовой странице параметра Windows «Язык программ, не поддерживающих Юникод», "
              "диалог возвращает вместо них другие буквы. Выберите файл сохранения в папке, в пути которой только "
              "латинские буквы, цифры и другие знаки этого языка, или задайте в параметре «Язык программ, не "
              "поддерживающих Юникод» («Панель управления», «Региональные стандарты», «Дополнительно») язык имени "
              "папки."},
    TextEntry{VirtualStoreTwin,
              "Windows перенаправляет то, что игра пишет в папку файла «{1}», в её копию в виртуальном хранилище "
              "«{2}», а в ней есть более новые сохранения: игра пишет сохранения туда, а этот Morvasket — "
              "64-разрядный или запущенный от имени администратора — их не видит и не перехватит ни одного. "
              "Выберите файл сохранения в «{2}» или используйте 32-разрядный Morvasket, запущенный обычным образом "
              "(не от имени администратора)."},

    TextEntry{RefuseNetworkFolder,
              "Не удаётся начать перехват: файл сохранения «{1}» лежит в сетевой папке, где сценарий распаковки не "
              "может работать. Выберите файл сохранения на диске этого компьютера или подключите сетевую папку как "
              "диск с буквой («Подключить сетевой диск»), затем снова начните перехват."},
    TextEntry{RefuseMissingFolder,
              "Не удаётся начать перехват: папка «{1}» не существует, и сохранение игры никогда в ней не появится. "
              "Снова выберите файл сохранения кнопкой «Обзор...» в папке, в пути которой только буквы языка "
              "из параметра Windows «Язык программ, не поддерживающих Юникод» (латинские буквы и цифры подходят "
              "всегда), затем снова начните перехват."},
    TextEntry{RefuseForbiddenCharacter,
              "Не удаётся начать перехват: в префиксе «{1}» есть знак, недопустимый в именах файлов (\\ / : * ? \" "
              "< > | или управляющий символ). Введите префикс без него, затем снова начните перехват."},
    TextEntry{RefuseLongPrefix,
              "Не удаётся начать перехват: префикс «{1}» слишком длинный (символов: {2}). Для сохранений в «{3}» "
              "длина префикса не может превышать {4}, иначе имя записанного сохранения может оказаться длиннее, "
              "чем допускает система. Введите более короткий префикс или выберите файл сохранения в папке с более "
              "коротким путём, затем снова начните перехват."},
    TextEntry{RefuseLongPath,
              "Не удаётся начать перехват: путь файла сохранения «{1}» так длинен, что имя или путь сохранения, "
              "записанного рядом с ним, может оказаться длиннее, чем допускает система. Выберите файл сохранения в "
              "папке с более коротким путём, затем снова начните перехват."},
    TextEntry{RefuseMissingCompanion,
              "Не удаётся начать перехват: нет файла «{1}». Morvasket распаковывает сохранения с помощью своих "
              "вспомогательных файлов asc2exe.tmp и asc2bat.tmp, которые должны лежать рядом с программой: "
              "верните их из zip-архива, затем снова начните перехват."},

    TextEntry{SourceIsWorkFile,
              "Исходный файл «{1}» носит имя рабочего файла перехвата и оставлен нетронутым. Выберите файл "
              "сохранения с другим именем"},
    TextEntry{MoveSourceFailed,
              "Не удаётся переместить исходный файл «{1}» в «{2}». {3}. Сохранение остаётся в «{1}»."},
    TextEntry{SetAsideFailed, "Не удаётся переименовать незаписанное сохранение «{1}» в «{2}». {3}"},
    TextEntry{SetAsideNamesTaken,
              "Не удаётся переименовать незаписанное сохранение «{1}»: все имена до «{2}» заняты"},
    TextEntry{DeleteStillThere, "Не удаётся удалить «{1}». Файл всё ещё на месте спустя {2} с"},
    TextEntry{DeleteFailed, "Не удаётся удалить «{1}». {2}"},
    TextEntry{StoreFailed, "Не удаётся записать сохранение как «{1}». {2}. Сохранение остаётся в «{3}»."},
    TextEntry{StoreOverWorkFile,
              "Не удаётся записать сохранение как «{1}». Это имя рабочего файла перехвата. Сохранение остаётся в "
              "«{2}»."},
    TextEntry{WriteToDiskFailed,
              "Не удаётся записать сохранение «{1}» на диск. {2}. Сохранение остаётся в «{3}»."},
    TextEntry{UnpackedTooLarge,
              "Не удаётся распаковать сохранение «{1}»: после распаковки оно заняло бы больше {2} — намного больше "
              "любого сохранения игры, значит, файл повреждён или это вовсе не сохранение. Сохранение остаётся в "
              "«{1}»."},
    TextEntry{SizeMiB, "{1} МиБ"},
    TextEntry{SizeBytes, "{1} байт"},
    TextEntry{ScriptNotStarted, "Не удаётся запустить сценарий распаковки «{1}». {2}"},
    TextEntry{ScriptNotStartedSaveStays,
              "Не удаётся запустить сценарий распаковки «{1}». {2}. Сохранение остаётся в «{3}»."},
    TextEntry{ScriptDidNotEnd, "Сценарий распаковки «{1}» не завершился за {2} с"},
    TextEntry{ScriptDidNotEndSaveStays,
              "Сценарий распаковки «{1}» не завершился за {2} с. Сохранение остаётся в «{3}»."},

    TextEntry{SystemErrorCode, "Системная ошибка с кодом {1}"},
    TextEntry{ScriptOutsideFolder, "Сценарий {1} лежит не в своей рабочей папке {2}"},
    TextEntry{ScriptNoInterpreter, "Системный cmd.exe не может запустить сценарий {1}"},
    TextEntry{ScriptNetworkFolder,
              "Системный cmd.exe не запускает сценарии из сетевых папок, а {1} — сетевая папка; храните файл "
              "сохранения на локальном диске или на сетевом диске, подключённом под буквой"},

    TextEntry{RegisterMainWindowFailed, "Не удаётся зарегистрировать главное окно: {1}"},
    TextEntry{CreateMainWindowFailed, "Не удаётся создать главное окно: {1}"},
    TextEntry{CreateControlFailed, "Не удаётся создать элемент управления {1}: {2}"},
    TextEntry{TaskbarMessageBlocked, "Не удаётся пропустить сообщение «TaskbarCreated» к окну программы: {1}"},
    TextEntry{SecondStartMessageBlocked,
              "Не удаётся пропустить к окну программы сообщение о её повторном запуске: {1}"},
    TextEntry{MeasureFontFailed, "Не удаётся измерить шрифт окна: {1}"},
    TextEntry{CreateFontFailed, "Не удаётся создать шрифт «{1}»: {2}"},
    TextEntry{RegisterApplicationWindowFailed, "Не удаётся зарегистрировать окно приложения: {1}"},
    TextEntry{CreateApplicationWindowFailed, "Не удаётся создать окно приложения: {1}"},
    TextEntry{ProgramFileNotFound, "Не удаётся найти собственный файл программы: {1}"},
    TextEntry{SingleCopyUnknown, "Не удаётся узнать, запущен ли уже Morvasket: {1}"},
    TextEntry{RunningCopyNotAsked, "Morvasket уже запущен, но его окно не удаётся вывести на экран: {1}"},
    TextEntry{RunningCopyNoWindow, "Morvasket уже запущен, но его окно не появилось за {1} с"},
    TextEntry{UnknownError, "Неизвестная ошибка"},

    TextEntry{WatchStoredLine, "{1}  {2}"},
    TextEntry{WatchMessageLine, "morvasket-watch: {1}"},
    TextEntry{WatchUsage, "Запуск: morvasket-watch [ПАРАМЕТР]... SAVE_FILE [-- GAME_COMMAND [АРГУМЕНТ]...]\n"
              "        morvasket-watch --find [ПАПКА]...\n"
              "Подробнее: «morvasket-watch --help».\n"},
    TextEntry{WatchVersion, "morvasket-watch {1}\n"
              "Сберегает каждое сохранение, которым Heroes of Might and Magic III\n"
              "перезаписывает один и тот же файл.\n"
              "Лицензия MIT. Copyright (c) 2026 The Morvasket developers.\n"},
    TextEntry{WatchHelp, kRussianHelp},
    TextEntry{WatchCommandLineRefused, "командная строка отклонена: {1}"},
    TextEntry{WatchCannotUseSaveFile, "не удаётся использовать SAVE_FILE «{1}»: {2}"},
    TextEntry{WatchSaveFolderMissing, "папка SAVE_FILE не существует: «{1}»"},
    TextEntry{WatchSaveFileIsFolder, "SAVE_FILE «{1}» — это папка, а не файл сохранения"},
    TextEntry{WatchWithoutCapture, "игра запускается без перехвата"},
    TextEntry{WatchAgeSeconds, "{1} с назад"},
    TextEntry{WatchAgeMinutes, "{1} мин назад"},
    TextEntry{WatchAgeHours, "{1} ч назад"},
    TextEntry{WatchAgeDays, "{1} дн. назад"},
    TextEntry{WatchNoSuchFolder, "не удаётся искать в «{1}»: нет такой папки"},
    TextEntry{WatchSearching, "поиск в {1}"},
    TextEntry{WatchSkippedFolder, "папка {1} пропущена: {2}"},
    TextEntry{WatchNoSaves, "файлы сохранений не найдены"},
    TextEntry{WatchNoSavesInUsualPlaces, "файлы сохранений не найдены в обычных местах; укажите папку для поиска после --find"},
    TextEntry{WatchNoLog, "журнал не ведётся: не известны ни XDG_STATE_HOME, ни домашняя папка"},
    TextEntry{WatchLogFolderFailed, "не удаётся создать папку журнала «{1}»"},
    TextEntry{WatchLogOpenFailed, "не удаётся открыть журнал «{1}»"},
    TextEntry{WatchLogMoveFailed, "не удаётся переместить журнал «{1}» в «{2}»"},
    TextEntry{WatchLogWriteFailed, "не удаётся записать в журнал «{1}»"},
    TextEntry{WatchLogGoesWithout, "{1}: {2}; перехват продолжается без журнала"},
    TextEntry{WatchLogStored, "сохранение записано: «{1}»"},
    TextEntry{WatchInvalidValue, "недопустимое значение «{1}» для {2}"},
    TextEntry{WatchSaveFileEmpty, "SAVE_FILE задан пустой строкой"},
    TextEntry{WatchUnexpectedArgument, "лишний аргумент «{1}» (команда игры пишется после «--»)"},
    TextEntry{WatchRequiresArgument, "параметру «{1}» нужен аргумент"},
    TextEntry{WatchNoArgumentAllowed, "параметр «{1}» не принимает аргументов"},
    TextEntry{WatchLogFileEmpty, "ФАЙЛ журнала задан пустой строкой"},
    TextEntry{WatchUnrecognizedOption, "нераспознанный параметр «{1}»"},
    TextEntry{WatchInvalidOption, "недопустимый параметр — «{1}»"},
    TextEntry{WatchPrefixCannotHold, "префикс не может содержать «{1}»: имена сохранений должны быть допустимыми именами файлов Windows"},
    TextEntry{WatchFindTakesFolders, "--find принимает только папки (и --verbose)"},
    TextEntry{WatchMissingSaveFile, "не указан SAVE_FILE"},
    TextEntry{WatchMissingGameCommand, "не указана GAME_COMMAND после «--»"},
    TextEntry{WatchSaveFileNamesFolder, "SAVE_FILE «{1}» указывает на папку, а не на файл"},
    TextEntry{WatchSaveFileIsWorkFile, "SAVE_FILE «{1}» носит имя рабочего файла перехвата"},
    TextEntry{WatchNoticeStopped, "Morvasket больше не копирует сохранения игры"},
    TextEntry{WatchNoticeCannotStartGame, "Morvasket не может запустить игру"},
    TextEntry{WatchNoticeCannotKeep, "Morvasket не может копировать сохранения игры"},
    TextEntry{WatchNoticeNotStored, "Morvasket не записал сохранение"},
    TextEntry{WatchEndedByError, "перехват завершён: его остановила ошибка (см. выше)"},
    TextEntry{WatchEndedBySignal, "перехват завершён: остановлен сигналом {1}"},
    TextEntry{WatchEndedNotStarted, "перехват завершён: перехват не удалось начать"},
    TextEntry{WatchEndedGameNotStarted, "перехват завершён: игру не удалось запустить"},
    TextEntry{WatchEndedSaveNotStored, "перехват завершён: сохранение не записано (см. выше)"},
    TextEntry{WatchEndedGameStatus, "перехват завершён: игра завершилась с кодом {1}"},
    TextEntry{WatchEndedGameStatusAndLeft, "перехват завершён: игра завершилась с кодом {1}, и оставленные ею процессы тоже завершились"},
    TextEntry{WatchPassingToGame, "сигнал {1} передаётся игре"},
    TextEntry{WatchPassingToLeft, "сигнал {1} передаётся процессам, оставленным игрой"},
    TextEntry{WatchStoppingAfterSave, "остановка после записи текущего сохранения"},
    TextEntry{WatchNoSubreaper, "не удаётся взять на себя процессы, которые оставит игра: {1}; наблюдение закончится вместе с самой игрой"},
    TextEntry{WatchWatching, "наблюдение за «{1}»; имена сохранений начинаются с «{2} »"},
    TextEntry{WatchWatchingUnpacked, "наблюдение за «{1}»; имена сохранений начинаются с «{2} », сохранения распаковываются"},
    TextEntry{WatchGameEnded, "игра завершилась с кодом {1}"},
    TextEntry{WatchFolderNotLocked, "папку «{1}» не удаётся заблокировать ({2}); второй наблюдатель за ней не будет замечен"},
    TextEntry{WatchChangesUntold, "об изменениях в папке «{1}» система не сообщает ({2}): файл сохранения проверяется раз в {3} с"},
    TextEntry{WatchChangesMayGoUntold, "папка «{1}» находится на файловой системе {2}, которая может не сообщать об изменениях: файл сохранения проверяется ещё и раз в {3} с"},
    TextEntry{WatchCauseWatchEnded, "папка удалена или её файловая система отключена"},
    TextEntry{WatchStartsAfresh, "перехват начинается заново"},
    TextEntry{WatchWatchingOn, "наблюдение продолжается, пока работают процессы, запущенные игрой"},
    TextEntry{WatchStarted, "morvasket-watch {1} запущен: наблюдение за «{2}»; имена сохранений начинаются с «{3} »"},
    TextEntry{WatchStartedUnpacked, "morvasket-watch {1} запущен: наблюдение за «{2}»; имена сохранений начинаются с «{3} », сохранения распаковываются"},
    TextEntry{WatchStartedWithoutCapture, "morvasket-watch {1} запущен без перехвата"},
    TextEntry{WatchStartedGame, "morvasket-watch {1} запущен: наблюдение за «{2}»; имена сохранений начинаются с «{3} »; игра: {4}"},
    TextEntry{WatchStartedUnpackedGame, "morvasket-watch {1} запущен: наблюдение за «{2}»; имена сохранений начинаются с «{3} », сохранения распаковываются; игра: {4}"},
    TextEntry{WatchStartedWithoutCaptureGame, "morvasket-watch {1} запущен без перехвата; игра: {2}"},
    TextEntry{WatchCannotLockFolder, "не удаётся заблокировать папку «{1}»: {2}"},
    TextEntry{WatchFolderWatchedBy, "за папкой «{1}» уже наблюдает процесс {2}"},
    TextEntry{WatchFolderWatchedByAnother, "за папкой «{1}» уже наблюдает другой процесс"},
    TextEntry{WatchNoGameCommand, "не указана команда игры"},
    TextEntry{UnpackStillWritten, "Не удаётся распаковать «{1}»: другой процесс всё ещё пишет в него спустя {2} с. {3}. Сохранение остаётся в «{1}»."},
    TextEntry{WatchCauseNotRegularFile, "Это не обычный файл"},
    TextEntry{WatchCauseLockedByAnother, "Файл заблокирован другим процессом"},
    TextEntry{WatchCauseNoScripts, "Сценарии в этой системе не запускаются"},
    TextEntry{WatchCauseOpenForWriting, "Процесс {1} держит его открытым для записи"},
    TextEntry{WatchUnpackWriteFailed, "Не удаётся записать «{1}»: {2}"},
    TextEntry{WatchUnpackOpenFailed, "Не удаётся открыть «{1}»: {2}"},
    TextEntry{WatchUnpackDeleteFailed, "Не удаётся удалить «{1}»: {2}"},
    TextEntry{WatchUnpackCreateFailed, "Не удаётся создать «{1}»: {2}"},
    TextEntry{WatchUnpackReadFailed, "Не удаётся прочитать «{1}»: {2}"},
    TextEntry{WatchUnpackRenameFailed, "Не удаётся переименовать «{1}» в «{2}»: {3}"},
    TextEntry{WatchUnpackTrailingGarbage, "Не удаётся распаковать «{1}»: после данных gzip есть лишние байты"},
    TextEntry{WatchUnpackFailed, "Не удаётся распаковать «{1}»: {2}"},
    TextEntry{WatchCannotStartGame, "Не удаётся запустить игру «{1}»: {2}"},
};

// Built from kEntries during compilation, so no start-up code has to run before the table can be
// read, even from another file's static initializer, and an entry list that ById cannot evaluate
// as a constant stops the build instead of failing in the running program. The result has
// kTextCount slots, however many entries are written above. It holds views, not copies of the
// characters; they point at string literals, which last as long as the program. A view made from a
// temporary string here would not have that guarantee.
constexpr auto kTable = ById(kEntries);

}  // namespace

// Gives other files their way to the table, since kTable itself has internal linkage. The
// reference is to a constant with static storage, so a caller may keep it, or any view taken from
// it, until the program ends, and calls from several threads need no lock because nothing is
// written. Texts come out as they were entered: markers such as {1} are still in them, and whoever
// shows the text has to fill them in first.
const std::array<std::string_view, kTextCount>& RussianTexts() { return kTable; }

// Hands out the list as written, in source order, where RussianTexts gives the table made from it.
// A list can show that an id appears twice or not at all, while a table slot holds just one view.
// Pointer and count are used because the length is part of the type of kEntries: returning the
// array itself would put that number into the declaration and change it with each added entry.
// Whatever count held before the call is overwritten, so it needs no starting value.
const TextEntry* RussianEntries(std::size_t& count) {
    // This is the number of entries written above, not kTextCount, and nothing in this function
    // makes the two agree. A loop over the returned pointer must therefore stop at count. Going on
    // to kTextCount would read past the end if the list were the shorter of the two, and would
    // miss entries if it were the longer.
    count = kEntries.size();
    // Points at the first entry, the one for Form1Caption; valid indexes run from 0 to count - 1.
    // The pointer is not null, as the list is not empty, and it stays valid for the whole run, so
    // the caller must not free it. Since count is set by this same call, the call has to finish
    // before count is read: passing RussianEntries(n) and n as two arguments of one function call
    // leaves their order open, and n may be read before it is set.
    return kEntries.data();
}

}  // namespace morvasket
