/*
 * Composes random German programme texts, such as titles, descriptions, cast lists and production
 * notes, from fixed word tables. Randomness comes only from the caller's RandomSource, so equal
 * draws give equal text, and the number and order of draws are part of the result: changing them
 * shifts whatever the caller generates next. Small phrase builders draw table entries through one
 * shared helper, and the description builder fills sentence patterns with them. The strings hold
 * single-byte Windows-1252 characters, so sizes in bytes are also sizes in characters.
 */
#include "guide_text.h"

namespace korvan::bench {
namespace {

// The three noun tables are split by gender because noun_phrase_title puts "Der", "Die" or "Das"
// in front. A noun in the wrong table would get the wrong article.
constexpr std::string_view kMasculineNouns[] = {
    "Zeuge", "Falke", "Sommer", "Winter", "Weg", "Schatten", "Fremde", "Tag", "Kuss", "Engel",
    "Zug", "J\xE4ger", "Spieler", "Bote", "Prinz", "Wolf", "Sturm", "Traum", "Schrei", "Mann",
    "Bruder", "Verrat", "Fluss", "Gast", "Schl\xFCssel"};
// A hex escape takes in every hex digit that follows it, so a literal is split where the next
// letter is one of a to f, as in "Br\xFC" "cke". Adjacent literals are joined again by the
// compiler, which also means that a forgotten comma silently merges two entries into one.
constexpr std::string_view kFeminineNouns[] = {
    "Nacht", "Reise", "Insel", "Stadt", "Frau", "Spur", "Wahrheit", "Liebe", "Br\xFC" "cke", "Rache",
    "Hochzeit", "Grenze", "Stimme", "Tochter", "Flucht", "Legende", "Jagd", "Erbin", "M\xFChle",
    "K\xFCste"};
constexpr std::string_view kNeuterNouns[] = {
    "Haus", "Spiel", "Erbe", "Geheimnis", "Versprechen", "Schweigen", "M\xE4" "dchen", "Tal", "Schiff",
    "Auge", "Gesetz", "Paradies", "Leben", "Herz", "Feuer", "Land", "Dorf", "Gew\xF6lbe"};
// The entries end in -e, the form that fits after "der", "die" and "das" alike, so one table
// serves all three genders.
constexpr std::string_view kAdjectives[] = {
    "letzte", "schwarze", "dunkle", "verlorene", "gef\xE4hrliche", "hei\xDF" "e", "kalte", "gro\xDF" "e",
    "stille", "blaue", "rote", "falsche", "zweite", "geheime", "ewige", "wilde", "fremde",
    "stumme", "unsichtbare", "t\xF6" "dliche", "s\xFC\xDF" "e", "bittere", "wei\xDF" "e", "gr\xFCne", "goldene",
    "silberne", "gl\xE4serne", "m\xFC" "de", "sch\xF6ne", "verbotene", "lange", "kurze", "erste", "alte",
    "junge", "weite", "vergessene", "zerbrochene", "gestohlene", "blinde"};
// Used in front of kTitlePlaces for films and of kPlaces for episodes, so an entry has to read
// well before a phrase of place.
constexpr std::string_view kEventNouns[] = {
    "Mord", "Tod", "Liebe", "Sommer", "Hochzeit", "Rendezvous", "Ferien", "Skandal", "Eine Nacht",
    "Ein Sommer", "Verschw\xF6rung", "Abschied", "Heimweh", "Urlaub", "Gefahr"};
constexpr std::string_view kTitlePlaces[] = {
    "in Venedig", "am W\xF6rthersee", "auf Sylt", "in Paris", "im Orient-Express", "am Nil",
    "in Rom", "auf Capri", "im Schnee", "in Tirol", "am Main", "in Lissabon", "auf dem Land",
    "im Hotel Adlon", "in der Provence", "an der C\xF4te d'Azur", "in Kairo", "am Bodensee",
    "in Havanna", "auf Schloss Hohenstein", "im Grand Hotel", "in Manhattan", "an der Ostsee",
    "im Zillertal", "in Salzburg", "auf R\xFCgen", "in Kapstadt", "in Istanbul", "am Gardasee",
    "in Hongkong"};
// These entries bring their own article, so the phrase from kGenitives can follow directly
// whatever the gender.
constexpr std::string_view kMysteryNouns[] = {
    "Das Geheimnis", "Der Fluch", "Die R\xFC" "ckkehr", "Das Verm\xE4" "chtnis", "Die Erben", "Der Schatz",
    "Das Phantom", "Die Braut", "Der Hund", "Die Witwe", "Das Schloss", "Die Rache", "Der Schrei",
    "Die Tochter", "Das Gold"};
constexpr std::string_view kGenitives[] = {
    "der alten M\xFChle", "des Grafen", "von Monte Carlo", "aus dem Moor", "der Pharaonen",
    "des Inka", "der Mumie", "von Baskerville", "der Nibelungen", "des schwarzen Ritters",
    "vom Silbersee", "der W\xFCste", "des Kapit\xE4ns", "von Schloss Falkenstein", "der Medici",
    "des Zauberers", "von Atlantis", "der S\xFC" "dsee", "des Dr. Mabuse", "aus dem All",
    "der gr\xFCnen H\xF6lle", "von Tobruk", "des Maharadscha", "der Lagune", "vom Rhein"};
// Without articles, because two of them are joined by "und".
constexpr std::string_view kPairNouns[] = {
    "Krieg", "Frieden", "Schuld", "S\xFChne", "Stolz", "Vorurteil", "Liebe", "Hass", "Himmel",
    "H\xF6lle", "Feuer", "Eis", "Tag", "Nacht", "Katz", "Maus", "Sonne", "Mond", "Glanz",
    "Elend", "Leben", "Tod", "Gold", "Silber", "Salz", "Pfeffer", "Blut", "Ehre", "Ruhm",
    "Rache"};
// Appended after a colon to a complete noun phrase title, to produce the rare very long titles.
constexpr std::string_view kLongTitleTails[] = {
    "Die unglaubliche Geschichte einer Familie zwischen Ost und West",
    "Die abenteuerliche Reise des Kapit\xE4n Blaub\xE4r zu den Inseln des S\xFC" "dens",
    "Eine wahre Geschichte aus den Tagen der gro\xDF" "en \xDC" "berschwemmung",
    "Wie die Gro\xDFmutter das Dorf vor dem Untergang bewahrte und dabei reich wurde"};

constexpr std::string_view kSeries[] = {
    "Tatort", "Polizeiruf 110", "Der Alte", "Derrick", "Ein Fall f\xFCr zwei", "K\xFCstenwache",
    "Gro\xDFstadtrevier", "Die Rosenheim-Cops", "SOKO Leipzig", "Alarm f\xFCr Cobra 11",
    "Der Bulle von T\xF6lz", "Forsthaus Falkenau", "Das Traumschiff", "In aller Freundschaft",
    "Lindenstra\xDF" "e", "Marienhof", "Verbotene Liebe", "Gute Zeiten, schlechte Zeiten", "Akte X",
    "Emergency Room", "Friends", "Die Simpsons", "Star Trek - Raumschiff Voyager", "Columbo",
    "Mord ist ihr Hobby", "Ein Schloss am W\xF6rthersee", "Der Landarzt", "Unser Charly",
    "Kommissar Rex", "Stubbe - Von Fall zu Fall", "Wolffs Revier", "Balko", "Die Biene Maja",
    "Pumuckl", "Sesamstra\xDF" "e", "Raumschiff Enterprise", "Bonanza", "Dr. Quinn - \xC4rztin aus Leidenschaft",
    "Hallo, Onkel Doc!", "Die Schwarzwaldklinik"};
constexpr std::string_view kDailyShows[] = {
    "Tagesschau", "heute", "RTL aktuell", "Nachrichten", "Wetter", "Sportschau",
    "ZDF-Morgenmagazin", "Brisant", "Explosiv", "taff", "Galileo", "Teleshopping",
    "Verkaufsshow", "Musikvideos", "Euronews", "B\xF6rse im Ersten", "Leute heute", "hallo deutschland",
    "Punkt 12", "Fr\xFChst\xFC" "cksfernsehen", "Gl\xFC" "cksrad", "Der Preis ist hei\xDF", "Wer wird Million\xE4r?",
    "Sportstudio", "Kinderprogramm", "Reisemagazin", "Traumreisen", "Videoclips", "Nachtjournal",
    "Wiso"};

// Serves for the first names of persons and, in cast lists, also for the names of the characters
// they play.
constexpr std::string_view kFirstNames[] = {
    "G\xF6tz", "Iris", "Mario", "Senta", "Heiner", "Ulrich", "J\xFCrgen", "Hannelore", "Uschi",
    "G\xFCnter", "S\xF6nke", "Maximilian", "Katja", "J\xF6rg", "Bj\xF6rn", "Ren\xE9" "e", "Jos\xE9", "Fran\xE7oise",
    "Mich\xE8le", "Hans-J\xFCrgen", "G\xE9rard", "Catherine", "B\xE4rbel", "Dietmar", "Elke", "Wolfgang",
    "Sabine", "Thomas", "Anja", "Peter", "Claudia", "Horst", "Brigitte", "Klaus", "Monika",
    "Ralf", "Susanne", "Till", "Nina", "Heinz"};
constexpr std::string_view kLastNames[] = {
    "M\xFCller", "Sch\xE4" "fer", "K\xF6hler", "Kr\xFCger", "B\xF6hm", "Wei\xDF", "Gro\xDF", "Hoffmann", "Schr\xF6" "der",
    "J\xE4ger", "Br\xFC" "ckner", "Lehmann", "Wagner", "Fischer", "Becker", "Zimmermann", "H\xFC" "bner",
    "L\xF6\xDFl", "D\xF6rfler", "K\xFChn", "Sommer", "Winter", "Berger", "Huber", "Maier", "Steiner",
    "Moreau", "Dupont", "Rossi", "Smith", "Jones", "Brennan", "Nov\xE1k", "\xD8" "degaard", "Ferrante",
    "O'Neill"};
// Used without an article, so they fit any place in a sentence.
constexpr std::string_view kHeroRoles[] = {
    "Kommissar", "Kommissarin", "Dr.", "Anwalt", "Privatdetektiv", "Lehrerin", "F\xF6rster",
    "Journalistin", "Pilot", "Hauptkommissar", "Tier\xE4rztin", "Bergf\xFChrer", "Oberinspektor",
    "Richterin", "Pfarrer", "B\xE4uerin", "Fotograf", "Schauspielerin"};
// Entries start with a lower-case article or pronoun, as they mostly stand inside a sentence.
// description_text raises the first letter when one opens a sentence.
constexpr std::string_view kOthers[] = {
    "ihr Ehemann", "sein bester Freund", "die Nachbarin", "ein alter Schulfreund",
    "der B\xFCrgermeister", "die Haush\xE4lterin", "ein geheimnisvoller Fremder", "seine Tochter",
    "die Erbin", "der Gutsbesitzer", "ein Kollege", "die Zeugin", "der Hotelier",
    "ein Kunsth\xE4ndler", "die Wirtin", "sein Vorgesetzter"};
constexpr std::string_view kPlaces[] = {
    "in M\xFCnchen", "in Hamburg", "auf Sylt", "am Bodensee", "in einem Dorf im Allg\xE4u", "in Wien",
    "in der Toskana", "an der Ostsee", "in K\xF6ln", "im Schwarzwald", "in New York", "in Z\xFCrich",
    "auf Mallorca", "in D\xFCsseldorf", "im Spreewald", "in L\xFC" "beck", "am W\xF6rthersee", "in Marseille",
    "in S\xFC" "dfrankreich", "in Berlin-Kreuzberg", "in Graz", "im Erzgebirge", "in G\xF6rlitz",
    "auf F\xF6hr", "in Stra\xDF" "burg"};
// Capitalized because the patterns use a time phrase only as their opening, with the verb directly
// after it.
constexpr std::string_view kTimes[] = {
    "Eines Morgens", "Kurz vor Weihnachten", "Im Sommer 1962", "Mitten in der Nacht",
    "Am Tag der Hochzeit", "Nach dem Tod des Vaters", "Wenige Tage sp\xE4ter", "Im Herbst",
    "Bei einem Ausflug", "Am Rosenmontag", "W\xE4hrend eines Unwetters", "Zu Beginn der Ferien"};

// {H} the hero, {O} another person, {P} a place, {Z} a time phrase, {N} a name.
constexpr std::string_view kSentences[] = {
    "{H} ermittelt {P} in einem scheinbar aussichtslosen Fall.",
    "Als {O} spurlos verschwindet, beginnt f\xFCr {H} ein Wettlauf gegen die Zeit.",
    "{Z} st\xF6\xDFt {H} auf eine Spur, die weit in die Vergangenheit f\xFChrt.",
    "Doch {O} hat ganz eigene Pl\xE4ne.",
    "{H} muss sich zwischen Pflicht und Liebe entscheiden.",
    "Die Hinweise f\xFChren {P} zu einem alten Bauernhof.",
    "{Z} kehrt {H} nach Jahren in die Heimat zur\xFC" "ck und trifft dort auf {O}.",
    "Was als harmloser Ausflug beginnt, endet {P} in einer Katastrophe.",
    "{O} verschweigt etwas \x96 und {H} ahnt nicht, wie gef\xE4hrlich die Wahrheit ist.",
    "Ein anonymer Anruf bringt {H} auf die Spur eines Erpressers.",
    "Mit viel Witz und Charme erz\xE4hlt der Film von Freundschaft, Verlust und Neuanfang.",
    "{Z} wird {P} eine Leiche gefunden.",
    "Nur {O} scheint zu wissen, was in jener Nacht wirklich geschah.",
    "Bald ger\xE4t {H} selbst unter Verdacht.",
    "Ein bewegendes Drama \xFC" "ber Schuld und Vergebung.",
    "Spannender Thriller mit \xFC" "berraschendem Ende.",
    "\x84" "Ein Meisterwerk\x93, urteilte die Kritik damals.",
    "{H} und {O} geraten {P} zwischen die Fronten zweier verfeindeter Familien.",
    "Die Dreharbeiten fanden {P} statt.",
    "F\xFCr diese Rolle erhielt {N} den Deutschen Filmpreis.",
    "{Z} plant {H} den gro\xDF" "en Coup, doch nichts l\xE4uft nach Plan.",
    "Eine Reise {P} ver\xE4ndert das Leben von {H} f\xFCr immer.",
    "W\xE4hrend {H} noch zweifelt, handelt {O} l\xE4ngst auf eigene Faust.",
    "Die Spur f\xFChrt {P} in ein Geflecht aus Korruption und Gier.",
    "Zwischen {H} und {O} entwickelt sich eine zarte Liebesgeschichte.",
    "Dabei muss {H} erkennen, dass nichts so ist, wie es scheint.",
    "Ein Wiedersehen mit {O} weckt alte Erinnerungen.",
    "Der Film basiert auf einer wahren Begebenheit.",
    "Regisseur {N} inszenierte die Geschichte als packendes Kammerspiel.",
    "Das Drehbuch schrieb {N} nach einem Roman von {N}.",
    "Die Ermittlungen gestalten sich schwierig, denn niemand will etwas gesehen haben.",
    "Der Verdacht f\xE4llt zun\xE4" "chst auf {O}.",
    "Schlie\xDFlich kommt es {P} zum dramatischen Showdown.",
    "Heiter-besinnliche Familienunterhaltung mit prominenter Besetzung.",
    "Es geht um Mut, Ehrgeiz und die Frage, was im Leben wirklich z\xE4hlt.",
    "{Z} erh\xE4lt {H} einen r\xE4tselhaften Brief ohne Absender.",
    "Die Musik stammt von {N}, der daf\xFCr mit einem Preis ausgezeichnet wurde.",
    "Ein Film \xFC" "ber Heimat, Fernweh und die gro\xDF" "en Tr\xE4ume kleiner Leute."};

constexpr std::string_view kCountries[] = {
    "D", "USA", "F", "GB", "I", "A", "CH", "E", "DK", "S", "CDN", "AUS", "D/A", "F/I",
    "GB/USA", "D/F", "USA/D", "BRD", "DDR", "F/D/I"};
constexpr std::string_view kAvFormats[] = {
    "Stereo, 16:9", "Stereo", "Dolby Digital 5.1, 16:9", "Mono, 3:4", "Stereo, Zweikanalton, 16:9",
    "Dolby Surround, 3:4", "Dolby Digital 2.0, 16:9", "Mono", "Stereo, Dolby Digital 5.1, 16:9",
    "Zweikanalton, 3:4"};

// Takes the array by reference so that N is deduced and the bound follows the table. Adding or
// removing an entry changes that bound, so the same seed may then give different text. The
// returned view points to a string literal and stays valid for the whole run.
template <size_t N>
std::string_view pick(RandomSource& random, const std::string_view (&words)[N]) {
  return words[random.below(static_cast<std::uint32_t>(N))];
}

std::string capitalized(std::string text) {
  // Only ASCII letters are raised. This keeps the result independent of the locale and leaves
  // bytes above 0x7F, which may be negative as char, untouched.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

// The parts are appended in separate statements, which fixes the order of the draws. In a single
// expression with + the compiler could choose which pick runs first, and the same seed could give
// different names.
std::string person_name(RandomSource& random) {
  std::string name(pick(random, kFirstNames));
  name += ' ';
  name += pick(random, kLastNames);
  return name;
}

namespace {

std::string noun_phrase_title(RandomSource& random) {
  // Drawn before the gender, so that all three branches use the source alike: adjective, gender,
  // noun. The 40 adjectives and 63 nouns allow 2520 phrases, so a large guide will meet the same
  // title again by chance.
  const std::string_view adjective = pick(random, kAdjectives);
  std::string title;
  switch (random.below(3)) {
    case 0:
      title = "Der ";
      title += adjective;
      title += ' ';
      title += pick(random, kMasculineNouns);
      break;
    case 1:
      title = "Die ";
      title += adjective;
      title += ' ';
      title += pick(random, kFeminineNouns);
      break;
    // Taking the last value as the default means that no draw can leave the title empty.
    default:
      title = "Das ";
      title += adjective;
      title += ' ';
      title += pick(random, kNeuterNouns);
      break;
  }
  return title;
}

}  // namespace

// The limits are cumulative, so the shares are 45, 18, 17, 18 and 2 percent. A draw of 70, for
// example, passes 45 and 63 and stops at 80, which gives a title such as "Der Fluch des Grafen".
std::string film_title(RandomSource& random) {
  const unsigned kind = random.below(100);
  std::string title;
  if (kind < 45) {
    title = noun_phrase_title(random);
  } else if (kind < 63) {
    title = pick(random, kEventNouns);
    title += ' ';
    title += pick(random, kTitlePlaces);
  } else if (kind < 80) {
    title = pick(random, kMysteryNouns);
    title += ' ';
    title += pick(random, kGenitives);
  } else if (kind < 98) {
    title = pick(random, kPairNouns);
    title += " und ";
    // The second draw is independent of the first, so both nouns can be the same.
    title += pick(random, kPairNouns);
  } else {
    title = noun_phrase_title(random);
    title += ": ";
    title += pick(random, kLongTitleTails);
  }
  return title;
}

// Returns a view of the table entry itself, without a copy, as nothing has to be composed.
std::string_view series_title(RandomSource& random) { return pick(random, kSeries); }

std::string_view daily_show_title(RandomSource& random) { return pick(random, kDailyShows); }

// Half of the episodes get a noun phrase, three in ten an event with a place, such as "Mord in
// Wien", and the remaining two in ten a case named after a person.
std::string episode_title(RandomSource& random) {
  const unsigned kind = random.below(10);
  if (kind < 5) return noun_phrase_title(random);
  if (kind < 8) {
    std::string title(pick(random, kEventNouns));
    title += ' ';
    title += pick(random, kPlaces);
    return title;
  }
  std::string title("Der Fall ");
  title += pick(random, kLastNames);
  return title;
}

// Draws a size class first and then a length within it. The classes have shares of 8, 55, 30 and 7
// percent, and their midpoints average about 534 characters. The largest length equals the limit
// that description_text enforces.
size_t description_length(RandomSource& random) {
  const unsigned kind = random.below(100);
  if (kind < 8) return static_cast<size_t>(random.between(40, 120));
  if (kind < 63) return static_cast<size_t>(random.between(150, 500));
  if (kind < 93) return static_cast<size_t>(random.between(500, 1100));
  return static_cast<size_t>(random.between(1100, 2000));
}

// Same scheme with the weight moved to shorter texts: shares of 10, 70, 17 and 3 percent, with
// midpoints that average 344 characters.
size_t short_description_length(RandomSource& random) {
  const unsigned kind = random.below(100);
  if (kind < 10) return static_cast<size_t>(random.between(40, 120));
  if (kind < 80) return static_cast<size_t>(random.between(120, 400));
  if (kind < 97) return static_cast<size_t>(random.between(400, 900));
  return static_cast<size_t>(random.between(900, 2000));
}

// Adds whole sentences until the target is reached, so the result normally runs a little over it.
// With a target of 150, sentences of 60, 70 and 50 characters give 60, 131 and then 182. A target
// of 0 gives an empty text but still uses up the draws for the hero.
std::string description_text(RandomSource& random, size_t target_length) {
  constexpr size_t kMaximum = 2000;
  // Drawn once per text, so that {H} means the same person in each sentence, while the other
  // placeholders are drawn anew at each use.
  std::string hero(pick(random, kHeroRoles));
  hero += ' ';
  hero += pick(random, kLastNames);
  std::string text;
  while (text.size() < target_length) {
    const std::string_view pattern = pick(random, kSentences);
    std::string sentence;
    for (size_t i = 0; i < pattern.size(); ++i) {
      // A placeholder is exactly three characters. The bound still admits one at the very end of
      // the pattern, where i + 2 is the last index. A brace that does not match this form is
      // copied as it is.
      if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
        switch (pattern[i + 1]) {
          case 'H': sentence += hero; break;
          case 'O': sentence += pick(random, kOthers); break;
          case 'P': sentence += pick(random, kPlaces); break;
          case 'Z': sentence += pick(random, kTimes); break;
          // {N} arrives here, as would any letter without a case of its own. A pattern with two
          // {N} gets two separately drawn names.
          default: sentence += person_name(random); break;
        }
        // Together with the loop's own increment this steps over all three characters of the
        // placeholder.
        i += 2;
      } else {
        sentence += pattern[i];
      }
    }
    sentence = capitalized(std::move(sentence));
    // The 1 is the joining space: after 1960 characters a sentence of 39 still fits, while one of
    // 40 would make 2001 and ends the text. The rejected sentence has already used its draws. This
    // break also ends the loop for targets above the maximum.
    if (!text.empty() && text.size() + 1 + sentence.size() > kMaximum) break;
    if (!text.empty()) text += ' ';
    text += sentence;
  }
  // Later sentences are checked before they are added, so the cut could only affect a first
  // sentence that is longer than the maximum by itself.
  return text.substr(0, kMaximum);
}

// Gives entries such as "Iris Berger (Till), Peter Huber (Nina)", with the actor's full name first
// and the character's first name in brackets. The separator goes before each entry but the first,
// so none is left at the end.
std::string cast_list(RandomSource& random) {
  const int count = random.between(2, 7);
  std::string cast;
  for (int i = 0; i < count; ++i) {
    if (i > 0) cast += ", ";
    cast += person_name(random);
    cast += " (";
    cast += pick(random, kFirstNames);
    cast += ')';
  }
  return cast;
}

// Country code and year, such as "D/F 1987". The year is drawn from the 55 years up to
// `latest_year`, so 2003 gives a range from 1948 to 2003.
std::string production_note(RandomSource& random, int latest_year) {
  std::string note(pick(random, kCountries));
  note += ' ';
  note += std::to_string(random.between(latest_year - 55, latest_year));
  return note;
}

std::string_view av_format_text(RandomSource& random) { return pick(random, kAvFormats); }

}  // namespace korvan::bench
