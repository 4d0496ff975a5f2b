/*
 * Decides by word lists alone whether a question wants a person whose answer is just a surname.
 * The answer's shape is tested first, then the question is cut into lower-case words, which are
 * searched for figures known by one name, for a phrase that says which name is wanted, and last
 * for a calling in the right place. The first two searches can only rule a question out; the
 * calling alone can make the result true. The lists hold lower-case words and are compared whole,
 * so "actors" does not match "actor".
 */
#include "lone_surname.h"

#include <vector>

#include "2_data/text.h"

namespace {

// Callings of people who go by a given name and a surname.
const char* const kCallings[] = {
    "actor",       "actress",      "admiral",       "architect",   "artist",        "assassin",
    "astronaut",   "astronomer",   "athlete",       "author",      "aviator",       "ballerina",
    "baritone",    "bassist",      "batsman",       "biologist",   "botanist",      "bowler",
    "boxer",       "boy",          "broadcaster",   "businessman", "businesswoman", "cartoonist",
    "cellist",     "champion",     "chancellor",    "chef",        "chemist",       "choreographer",
    "climber",     "coach",        "comedian",      "commander",   "composer",      "conductor",
    "cosmonaut",   "cricketer",    "cyclist",       "dancer",      "designer",      "detective",
    "dictator",    "diplomat",     "director",      "dramatist",   "driver",        "drummer",
    "economist",   "engineer",     "entrepreneur",  "essayist",    "explorer",      "footballer",
    "gangster",    "general",      "geologist",     "girl",        "goalkeeper",    "golfer",
    "guitarist",   "gymnast",      "historian",     "illustrator", "industrialist", "inventor",
    "jockey",      "journalist",   "leader",        "linguist",    "magician",      "man",
    "manager",     "marshal",      "mathematician", "minister",    "mountaineer",   "musician",
    "naturalist",  "navigator",    "novelist",      "nurse",       "painter",       "person",
    "philosopher", "photographer", "physician",     "physicist",   "pianist",       "pioneer",
    "player",      "playwright",   "poet",          "politician",  "premier",       "president",
    "producer",    "psychologist", "quarterback",   "rapper",      "reformer",      "rower",
    "runner",      "saxophonist",  "scientist",     "sculptor",    "singer",        "skater",
    "skier",       "songwriter",   "soprano",       "sprinter",    "statesman",     "striker",
    "surgeon",     "swimmer",      "tenor",         "trumpeter",   "violinist",     "woman",
    "wrestler",    "writer",       "zoologist",
};

// Words that mark figures who go by one name: the ancient and mythical
// world (Socrates, Orpheus), rulers and saints by the one name they took,
// fairy tales.
const char* const kOneNameFigures[] = {
    "ancient",      "athenian",  "babylonian", "bible",   "biblical",   "byzantine",
    "carthaginian", "emperor",   "empress",    "fairy",   "fairy-tale", "germanic",
    "god",          "goddess",   "greek",      "hun",     "huns",       "king",
    "legend",       "legendary", "medieval",   "myth",    "mythical",   "mythology",
    "norse",        "pharaoh",   "pope",       "prophet", "queen",      "renaissance",
    "roman",        "saint",     "spartan",    "sultan",  "tsar",       "viking",
};

// A question about a word ("What word describes a person"); after a
// calling, the calling is an adjective ("What general name").
const char* const kAboutAWord[] = {"name", "term", "word"};

// A question that says which name it wants.
const char* const kNamesAsked[] = {" surname ",    " last name ", " family name ", " first name ",
                                   " given name ", " one name ",  " single name "};

// Among the first words after "Which" or "What", one of these ends the
// search: the question is about something else ("What is the ...").
const char* const kEndOfSubject[] = {"is",  "was", "are", "were", "do", "does",
                                     "did", "has", "had", "of",   "in"};

// N is deduced from the array, so a list can grow without a count to keep in step. The search is
// linear and compares whole words.
template <size_t N>
bool IsOneOf(const std::string& word, const char* const (&list)[N]) {
  for (const char* entry : list)
    if (word == entry) return true;
  return false;
}

// The question's words, lower case, without a possessive "'s".
std::vector<std::string> LowerWords(const std::string& text) {
  // The last element is the word being built. It starts empty, and a separator opens a new one
  // only after a word with letters, so runs of spaces and punctuation leave no empty words
  // between.
  std::vector<std::string> words(1);
  for (const char c : text) {
    const unsigned char letter = static_cast<unsigned char>(c);
    // Apostrophes and hyphens stay inside a word, which lets "fairy-tale" match its entry and
    // keeps "'s" attached for the step below.
    if (data::IsAsciiLetterOrDigit(letter) || c == '\'' || c == '-')
      words.back() += char(data::FoldLower(letter));
    else if (!words.back().empty())
      words.emplace_back();
  }
  if (words.back().empty()) words.pop_back();
  // "King's" has become "king's" and is cut to "king", which the lists know. A bare "'s" is left
  // alone, as cutting it would leave an empty word.
  for (std::string& word : words)
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "'s") == 0)
      word.resize(word.size() - 2);
  return words;
}

// Digits, hyphens and apostrophes may follow the capital, so "O'Neill" passes. A space, a full
// stop or a byte outside ASCII makes the answer fail, as does an empty answer.
bool IsOneCapitalisedWord(const std::string& answer) {
  if (answer.empty() || answer[0] < 'A' || answer[0] > 'Z') return false;
  for (const char c : answer)
    if (!data::IsAsciiLetterOrDigit(static_cast<unsigned char>(c)) && c != '-' && c != '\'')
      return false;
  return true;
}

// After "who" a calling counts wherever it stands; after "which" or "what" it must come early,
// before a word that turns the question to something else.
bool NamesACalling(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  if (words[0] == "who") {
    for (const std::string& word : words)
      if (IsOneOf(word, kCallings)) return true;
    return false;
  }
  if (words[0] != "which" && words[0] != "what") return false;
  // Words 1 to 4 follow the question word: "Which jazz trumpeter" matches at 2, while "What is the
  // general" stops at "is" before its calling is reached.
  for (size_t at = 1; at < words.size() && at <= 4; ++at) {
    if (IsOneOf(words[at], kEndOfSubject) || IsOneOf(words[at], kAboutAWord)) return false;
    // The word after the calling decides: "What general name" is about a name and gives false, and
    // a calling that is the last word has nothing after it to spoil it.
    if (IsOneOf(words[at], kCallings))
      return at + 1 == words.size() || !IsOneOf(words[at + 1], kAboutAWord);
  }
  return false;
}

}  // namespace

bool IsLoneSurname(const std::string& question, const std::string& answer) {
  if (!IsOneCapitalisedWord(answer)) return false;
  const std::vector<std::string> words = LowerWords(question);
  // The words are joined with one space around each, so a phrase such as " last name " is found
  // only as whole words, at either end of the question too, and whatever punctuation stood between
  // them.
  std::string spaced = " ";
  for (const std::string& word : words) {
    if (IsOneOf(word, kOneNameFigures)) return false;
    spaced += word + " ";
  }
  for (const char* asked : kNamesAsked)
    if (spaced.find(asked) != std::string::npos) return false;
  return NamesACalling(words);
}
