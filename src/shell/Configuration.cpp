/*
 * Carries the program's settings between an INI file and the session. ReadConfiguration fills the
 * session, giving defaults for missing keys, and WriteConfiguration puts the values back under the
 * same section and key names, so a key renamed in one must be renamed in the other. ReadCurrency
 * loads the file again for the currency alone and turns the stored index and text into the
 * session's currency code and the table's unity. The stored currency is a position in the list
 * from CurrencyItems, which ties existing files to the order of that list.
 */
#include "shell/Configuration.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/ColourTable.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Reader and writer share these section names; changing one makes the entries already stored under
// the old name read as missing.
constexpr const char* kDirectories = "Directories";
constexpr const char* kSettings = "Settings";
constexpr const char* kFiles = "Files";
// Where the update information lives (see UpdateCheck.h). A configuration file without this section keeps the
// default address.
constexpr const char* kUpdate = "Update";

// A bare file name, used as the default for both DataFile and OldDataFile. When neither key is
// present and no such file is found, ResolveTableFile ends at the built-in table in the work
// folder.
constexpr const char* kDefaultTableFile = "Emergency.xml";

// The lower limit is applied first and the upper limit last, so the upper one wins should the two
// ever cross. With limits 1 and 10, a value of 0.5 becomes 1 and 25 becomes 10.
double Clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }
int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// A list index outside its list selects nothing in the window; the list's default item is the sensible choice.
int IndexOrDefault(int value, int count, int fallback) { return value >= 0 && value < count ? value : fallback; }

}  // namespace

std::string ConfigurationPath(const Folders& folders) {
    return JoinPath(JoinPath(folders.data, "Settings"), kConfigurationFileName);
}

// The precision in %2.2d pads with a zero, not a space: position 1 gives Source_01 and position 10
// gives Source_10. Another padding would no longer match the keys in existing files.
std::string RecentPictureKey(int position) { return Format("Source_%2.2d", position); }

// The first two candidates are returned only when they exist. The built-in path is returned
// without a check, so a caller can still receive the name of a file that is not there.
std::string ResolveTableFile(const std::string& tableFile, const std::string& previousTableFile,
                             const std::string& workFolder) {
    if (!tableFile.empty() && FileExists(tableFile)) return tableFile;
    if (!previousTableFile.empty() && FileExists(previousTableFile)) return previousTableFile;
    return JoinPath(workFolder, kBuiltinTableFileName);
}

// Fields are set one after the other straight in the session, and the table file is settled at the
// end, once both candidate names have been read. The session's currency code and the table's unity
// are not touched here; ReadCurrency sets those.
bool ReadConfiguration(Session& session) {
    const std::string path = ConfigurationPath(session.folders);
    if (!FileExists(path)) {
        session.tableFile = JoinPath(session.folders.work, kBuiltinTableFileName);
        return false;
    }
    const IniFile ini = IniFile::Load(path);
    MainControls& c = session.controls;

    // The default is built from folders.data, which must therefore be set before this call; the
    // path of the configuration file depends on it too.
    session.folders.sources = ini.ReadString(kDirectories, "SourceFolder", JoinPath(session.folders.data, "Sources"));
    session.resultsFolder = ini.ReadString(kDirectories, "ResultFolder", "");
    // Both fields start with the same folder, but WriteConfiguration stores session.resultsFolder.
    // A change made only to folders.results is not kept in the file.
    session.folders.results = session.resultsFolder;
    session.previousTableFile = ini.ReadString(kDirectories, "OldDataFile", kDefaultTableFile);
    session.tableFile = ini.ReadString(kDirectories, "DataFile", kDefaultTableFile);

    session.skinIndex = ini.ReadInteger(kSettings, "Skin", 3);
    session.language = ini.ReadString(kSettings, "Language", "English");
    // Spin edits and track bars hold only values inside their range, as the controls do when set.
    c.studsAcross = Clamp(ini.ReadFloat(kSettings, "TilesHorizontal", 96), 16.0, c.maxAcross);
    // Only the lower end is limited here: -1 becomes 0, while a large index passes through
    // unchanged.
    c.baseplateIndex = std::max(0, ini.ReadInteger(kSettings, "BasePlate", 0));
    c.autoCrop = ini.ReadBool(kSettings, "Autocrop", true);
    c.fitBaseplates = ini.ReadBool(kSettings, "ApplyPlateSize", false);
    c.autoHeight = ini.ReadBool(kSettings, "AutoVerSize", true);
    c.keepSharpEdges = ini.ReadBool(kSettings, "SharpEdges", false);
    c.filterTransparency = Clamp(ini.ReadInteger(kSettings, "FilterTransparency", 50), 0, 100);
    // Valid positions are 0 to 43. Unlike the clamped numbers, a bad index does not go to the
    // nearest end: 44 and -1 both become 17.
    c.filterBlendMode = IndexOrDefault(ini.ReadInteger(kSettings, "FilterEffect", 17), 44, 17);
    session.videoCodec = ini.ReadInteger(kSettings, "Codec", 3);
    c.studs3D = ini.ReadBool(kSettings, "Show3D", true);
    c.depthIntensity = Clamp(ini.ReadFloat(kSettings, "BrickDepth", 5), 1.0, 10.0);
    // As with studsAcross, the upper limit is taken from the session's controls and must be in
    // place beforehand.
    c.outputMultiplier = Clamp(ini.ReadFloat(kSettings, "SizeMultiplier", 20), 0.0, c.maxOutputMultiplier);
    c.shadeDepth = Clamp(ini.ReadFloat(kSettings, "ShadeDepth", 8), 4.0, 24.0);
    c.autoSave = ini.ReadBool(kSettings, "AutomaticSave", true);
    c.photoMosaic = ini.ReadBool(kSettings, "ApplyMosaic", false);
    c.picturesForLayout = ini.ReadBool(kSettings, "UsePictures", false);
    c.saveColourLayers = ini.ReadBool(kSettings, "SaveColorMap", false);
    c.saveBmp = ini.ReadBool(kSettings, "SaveAsBMP", false);
    c.saveJpeg = ini.ReadBool(kSettings, "SaveAsJPG", true);
    c.saveWorkbook = ini.ReadBool(kSettings, "SaveXMLOutput", true);
    // The library is stored as a yes or no value, true for Lego and false for Ministeck, so a
    // third library would not fit this key. A missing key means Lego.
    c.library = ini.ReadBool(kSettings, "LibraryType", true) ? Library::Lego : Library::Ministeck;
    // The limit follows the length of the currency list. An index past its end selects item 0, the
    // euro, and not the last item.
    session.currencyIndex = IndexOrDefault(ini.ReadInteger(kSettings, "Currency", 0), static_cast<int>(CurrencyItems().size()), 0);
    // Kept as text, just as the edit shows it. ReadCurrency later parses it, and only a usable
    // number reaches the table.
    session.unityText = ini.ReadString(kSettings, "Unity", "100");
    session.startMaximized = ini.ReadBool(kSettings, "ScreenSize", false);
    c.ministeckFewer1x1 = ini.ReadBool(kSettings, "Use1x1", false);
    c.ministeckLShapes = ini.ReadBool(kSettings, "UseLshape", true);
    c.ministeckOptimiseCost = ini.ReadBool(kSettings, "UptimizeMini", true);
    c.guidelines = ini.ReadBool(kSettings, "ShowGuides", false);
    c.optimiseCost = ini.ReadBool(kSettings, "OptimiseCost", false);
    session.catalogueVersion = ini.ReadString(kSettings, "Catalogue", "1.4.5.25");
    // The session's present value serves as the default, so a missing key leaves the address as it
    // was before the read.
    session.updateAddress = ini.ReadString(kUpdate, "Address", session.updateAddress);
    // The address may stay empty after this; CheckForBrickLinkUpdate then throws instead of trying
    // to fetch anything.
    session.bricklink.updateAddress = ini.ReadString(kUpdate, "BrickLinkAddress", session.bricklink.updateAddress);

    // Cleared first so that a second read does not append to the first. Afterwards the list has
    // exactly kRecentPictureLimit entries, with empty texts for missing keys, so entry 0 belongs
    // to Source_01 and entry 9 to Source_10.
    session.configuredPictures.clear();
    for (int i = 1; i <= kRecentPictureLimit; ++i)
        session.configuredPictures.push_back(ini.ReadString(kFiles, RecentPictureKey(i), ""));

    // The resolved path replaces the configured one, so the next WriteConfiguration stores the
    // fallback as DataFile. previousTableFile stays as it was read.
    session.tableFile = ResolveTableFile(session.tableFile, session.previousTableFile, session.folders.work);
    return true;
}

// Builds the whole new content in memory and saves it once at the end. An exception before the
// save leaves the existing file as it was.
void WriteConfiguration(Session& session) {
    const std::string folder = JoinPath(session.folders.data, "Settings");
    const std::string path = ConfigurationPath(session.folders);
    std::error_code error;
    // A folder that already exists is not an error for create_directories. The error code form is
    // used so that a failure reaches the caller as a PlatformError like the other write failures.
    std::filesystem::create_directories(folder, error);
    if (error) throw PlatformError("Unable to write to " + path);

    // Start from what is there, so entries the program does not own survive the write.
    IniFile ini;
    // When loading throws a PlatformError the write still goes ahead from an empty INI, and the
    // result then holds only the entries set below.
    try {
        ini = IniFile::Load(path);
    } catch (const PlatformError&) {
        ini = IniFile();
    }
    const MainControls& c = session.controls;

    ini.WriteInteger(kSettings, "Skin", session.skinIndex);
    ini.WriteString(kSettings, "Language", session.language);
    ini.WriteFloat(kSettings, "TilesHorizontal", c.studsAcross);
    ini.WriteInteger(kSettings, "BasePlate", c.baseplateIndex);
    ini.WriteBool(kSettings, "Autocrop", c.autoCrop);
    ini.WriteBool(kSettings, "ApplyPlateSize", c.fitBaseplates);
    ini.WriteBool(kSettings, "AutoVerSize", c.autoHeight);
    ini.WriteBool(kSettings, "SharpEdges", c.keepSharpEdges);
    ini.WriteInteger(kSettings, "FilterTransparency", c.filterTransparency);
    ini.WriteInteger(kSettings, "FilterEffect", c.filterBlendMode);
    ini.WriteInteger(kSettings, "Codec", session.videoCodec);
    ini.WriteBool(kSettings, "Show3D", c.studs3D);
    ini.WriteFloat(kSettings, "BrickDepth", c.depthIntensity);
    ini.WriteFloat(kSettings, "ShadeDepth", c.shadeDepth);
    ini.WriteFloat(kSettings, "SizeMultiplier", c.outputMultiplier);
    ini.WriteBool(kSettings, "AutomaticSave", c.autoSave);
    ini.WriteBool(kSettings, "SaveColorMap", c.saveColourLayers);
    ini.WriteBool(kSettings, "SaveAsBMP", c.saveBmp);
    ini.WriteBool(kSettings, "SaveAsJPG", c.saveJpeg);
    ini.WriteBool(kSettings, "SaveXMLOutput", c.saveWorkbook);
    ini.WriteBool(kSettings, "ApplyMosaic", c.photoMosaic);
    ini.WriteBool(kSettings, "UsePictures", c.picturesForLayout);
    ini.WriteBool(kSettings, "LibraryType", (c.library == Library::Lego));
    ini.WriteInteger(kSettings, "Currency", session.currencyIndex);
    // Written from the number in the table, not from session.unityText, so text that was never
    // accepted as a unity does not get into the file.
    ini.WriteInteger(kSettings, "Unity", session.table.unity);

    ini.WriteString(kDirectories, "DataFile", session.tableFile);
    ini.WriteString(kDirectories, "OldDataFile", session.previousTableFile);
    ini.WriteString(kDirectories, "SourceFolder", session.folders.sources);
    // This is the field that ReadConfiguration also copies to folders.results.
    ini.WriteString(kDirectories, "ResultFolder", session.resultsFolder);

    ini.WriteBool(kSettings, "ScreenSize", session.startMaximized);
    ini.WriteBool(kSettings, "Use1x1", c.ministeckFewer1x1);
    ini.WriteBool(kSettings, "UseLshape", c.ministeckLShapes);
    ini.WriteBool(kSettings, "UptimizeMini", c.ministeckOptimiseCost);
    ini.WriteBool(kSettings, "ShowGuides", c.guidelines);
    // Written when on, or to switch off a key written before: a configuration that never had the optimiser on
    // is written back as it was.
    if (c.optimiseCost || ini.HasKey(kSettings, "OptimiseCost")) ini.WriteBool(kSettings, "OptimiseCost", c.optimiseCost);
    ini.WriteString(kSettings, "Catalogue", session.catalogueVersion);
    ini.WriteString(kUpdate, "Address", session.updateAddress);
    // Only when set: a configuration without BrickLink updates stays as earlier versions wrote it.
    if (!session.bricklink.updateAddress.empty())
        ini.WriteString(kUpdate, "BrickLinkAddress", session.bricklink.updateAddress);

    // Twelve recent pictures write Source_01 to Source_10 and drop the last two. Three pictures
    // write Source_01 to Source_03, and Source_04 onwards keep what the loaded file had. The cast
    // gives std::min two values of the same type.
    const int count = std::min(kRecentPictureLimit, static_cast<int>(session.recentPictures.size()));
    // The keys count from 1 and the vector from 0, hence the i - 1.
    for (int i = 1; i <= count; ++i) ini.WriteString(kFiles, RecentPictureKey(i), session.recentPictures[i - 1]);

    ini.Save(path);
}

// Loads the file itself and does not depend on ReadConfiguration having run. The index and text
// are read with the same defaults there and here, so a change to one default belongs in both
// places.
bool ReadCurrency(Session& session) {
    const std::string path = ConfigurationPath(session.folders);
    if (!FileExists(path)) return false;
    const IniFile ini = IniFile::Load(path);
    session.currencyIndex = IndexOrDefault(ini.ReadInteger(kSettings, "Currency", 0), static_cast<int>(CurrencyItems().size()), 0);
    session.unityText = ini.ReadString(kSettings, "Unity", "100");
    // Taken from the index after it has been brought into the list, so the code is not empty here:
    // index 0 gives "EUR" and index 2 gives "GBP".
    session.currency = CurrencyCode(session.currencyIndex);
    int unity = 0;
    // A unity of 0 or less would divide every price by nothing; the edit refuses it too.
    if (ParseInt(session.unityText, unity) && unity > 0) session.table.unity = unity;
    return true;
}

// Cuts the code off the front of the item, so each item has to begin with its three-letter code:
// "USD - US Dollar" at index 1 gives "USD".
std::string CurrencyCode(int index) {
    const auto& items = CurrencyItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return "";
    return items[index].substr(0, 3);
}

// The list is built on the first call and lives until the program ends, so callers may hold the
// reference. Add new currencies at the end: an item inserted or sorted in between shifts those
// after it, and a stored index would then select another currency. The leading items are
// deliberately outside the alphabetical order that begins with AED, so sorting the list would move
// them.
const std::vector<std::string>& CurrencyItems() {
    static const std::vector<std::string> items = {
        "EUR - Euro", "USD - US Dollar", "GBP - British Pound", "CAD - Canadian Dollar", "CNY - Chinese Yuan Renminbi",
        "INR - Indian Rupee", "AUD - Australian Dollar", "CHF - Swiss Franc", "JPY - Japanese Yen",
        "SGD - Singapore Dollar", "HKD - Hong Kong Dollar", "IDR - Indonesian Rupiah", "BRL - Brazilian Real",
        "SEK - Swedish Krona", "DKK - Danish Krone", "NOK - Norwegian Krone", "TRY - Turkish Lira",
        "AED - UAE Dirham", "AFN - Afghan Afghani", "ALL - Albanian Lek", "AMD - Armenian Dram",
        "ANG - Netherlands Antillean Guilder", "AOA - Angolan Kwanza", "ARS - Argentine Peso", "AWG - Aruban Florin",
        "AZN - Azerbaijani Manat", "BAM - Bosnia-Herzegovina Convertible Mark", "BBD - Barbadian Dollar",
        "BDT - Bangladeshi Taka", "BGN - Bulgarian Lev", "BHD - Bahraini Dinar", "BIF - Burundian Franc",
        "BMD - Bermudian Dollar", "BND - Brunei Dollar", "BOB - Bolivian Boliviano", "BSD - Bahamian Dollar",
        "BTN - Bhutanese Ngultrum", "BWP - Botswana Pula", "BYR - Belarusian Ruble", "BZD - Belize Dollar",
        "CDF - Congolese Franc", "CLP - Chilean Peso", "COP - Colombian Peso", "CRC - Costa Rican Colon",
        "CUC - Cuban Convertible Peso", "CUP - Cuban Peso", "CVE - Cape Verdean Escudo", "CZK - Czech Koruna",
        "DJF - Djiboutian Franc", "DOP - Dominican Peso", "DZD - Algerian Dinar", "EGP - Egyptian Pound",
        "ERN - Eritrean Nakfa", "ETB - Ethiopian Birr", "FJD - Fijian Dollar", "FKP - Falkland Islands Pound",
        "GEL - Georgian Lari", "GGP - Guernsey Pound", "GHS - Ghanaian Cedi", "GIP - Gibraltar Pound",
        "GMD - Gambian Dalasi", "GNF - Guinean Franc", "GTQ - Guatemalan Quetzal", "GYD - Guyanese Dollar",
        "HNL - Honduran Lempira", "HRK - Croatian Kuna", "HTG - Haitian Gourde", "HUF - Hungarian Forint",
        "ILS - Israeli Shekel", "IMP - Isle of Man Pound", "IQD - Iraqi Dinar", "IRR - Iranian Rial",
        "ISK - Icelandic Krona", "JEP - Jersey Pound", "JMD - Jamaican Dollar", "JOD - Jordanian Dinar",
        "KES - Kenyan Shilling", "KGS - Kyrgyzstani Som", "KHR - Cambodian Riel", "KMF - Comorian Franc",
        "KPW - North Korean Won", "KRW - South Korean Won", "KWD - Kuwaiti Dinar", "KYD - Cayman Islands Dollar",
        "KZT - Kazakhstani Tenge", "LAK - Lao Kip", "LBP - Lebanese Pound", "LKR - Sri Lankan Rupee",
        "LRD - Liberian Dollar", "LSL - Lesotho Loti", "LTL - Lithuanian Litas", "LVL - Latvian Lats",
        "LYD - Libyan Dinar", "MAD - Moroccan Dirham", "MDL - Moldovan Leu", "MGA - Malagasy Ariary",
        "MKD - Macedonian Denar", "MMK - Myanmar Kyat", "MNT - Mongolian Tugrik", "MOP - Macanese Pataca",
        "MRO - Mauritanian Ouguiya", "MUR - Mauritian Rupee", "MVR - Maldivian Rufiyaa", "MWK - Malawian Kwacha",
        "MXN - Mexican Peso", "MYR - Malaysian Ringgit", "MZN - Mozambican Metical", "NAD - Namibian Dollar",
        "NGN - Nigerian Naira", "NIO - Nicaraguan Cordoba", "NPR - Nepalese Rupee", "NZD - New Zealand Dollar",
        "OMR - Omani Rial", "PAB - Panamanian Balboa", "PEN - Peruvian Sol", "PGK - Papua New Guinean Kina",
        "PHP - Philippine Peso", "PKR - Pakistani Rupee", "PLN - Polish Zloty", "PYG - Paraguayan Guarani",
        "QAR - Qatari Riyal", "RON - Romanian Leu", "RSD - Serbian Dinar", "RUB - Russian Ruble",
        "RWF - Rwandan Franc", "SAR - Saudi Riyal", "SBD - Solomon Islands Dollar", "SCR - Seychellois Rupee",
        "SDG - Sudanese Pound", "SHP - Saint Helena Pound", "SLL - Sierra Leonean Leone", "SOS - Somali Shilling",
        "SPL - Seborga Luigino", "SRD - Surinamese Dollar", "STD - Sao Tome and Principe Dobra",
        "SVC - Salvadoran Colon", "SYP - Syrian Pound", "SZL - Swazi Lilangeni", "THB - Thai Baht",
        "TJS - Tajikistani Somoni", "TMT - Turkmenistani Manat", "TND - Tunisian Dinar", "TOP - Tongan Pa'anga",
        "TTD - Trinidad and Tobago Dollar", "TVD - Tuvaluan Dollar", "TWD - New Taiwan Dollar",
        "TZS - Tanzanian Shilling", "UAH - Ukrainian Hryvnia", "UGX - Ugandan Shilling", "UYU - Uruguayan Peso",
        "UZS - Uzbekistani Som", "VEF - Venezuelan Bolivar", "VND - Vietnamese Dong", "VUV - Vanuatu Vatu",
        "WST - Samoan Tala", "XAF - Central African CFA Franc", "XAG - Silver Ounce", "XAU - Gold Ounce",
        "XBT - Bitcoin", "XCD - East Caribbean Dollar", "XDR - IMF Special Drawing Rights",
        "XOF - West African CFA Franc", "XPD - Palladium Ounce", "XPF - CFP Franc", "XPT - Platinum Ounce",
        "YER - Yemeni Rial", "ZAR - South African Rand", "ZMW - Zambian Kwacha", "ZWD - Zimbabwean Dollar"};
    return items;
}

}  // namespace tessarium
