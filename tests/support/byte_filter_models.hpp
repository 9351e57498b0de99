#pragma once
// The byte modules of the text manipulations and the second menu as their
// rules read, one byte at a time and with none of the cores' chunks, marks
// or shortcuts: the printer-code eliminator, the readable-text extractor,
// the equal-length replacer and the consecutive-character limiter. The
// cores must give exactly what these give, in the tests and in the fuzzers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/character_limiter.hpp"
#include "cleaning/equal_length_replacer.hpp"
#include "cleaning/printer_code_eliminator.hpp"
#include "cleaning/readable_text.hpp"

namespace lineforge::testing {

// The eliminator's copy, the first rule that applies deciding.
inline std::string EliminatedByTheRules(std::string_view original, const cleaning::PrinterCodeOptions& o) {
  std::string out;
  long returns = 0;
  long lineFeeds = 0;
  for (const char c : original) {
    auto b = static_cast<unsigned char>(c);
    if (o.wordStarToAscii) b %= 128;
    if (b >= 32) {
      out += static_cast<char>(b);
      returns = lineFeeds = 0;
    } else if (b == 9 && o.treatTabs) {
      out.append(static_cast<std::size_t>(o.blanksPerTab), ' ');
    } else if (b == 9) {
      out += '\t';
    } else if (b == 12) {
      if (!o.dropFormFeeds) out += '\f';
    } else if (b == 26) {
      if (o.dropEndOfFile) continue;
      out += o.endOfFileToLineEnd ? "\r\n" : "\x1A";
    } else if (b == 13) {
      ++returns;
      if (!o.dropCarriageReturns && !(o.reducePairs && returns > 1)) out += '\r';
    } else if (b == 10) {
      ++lineFeeds;
      if (!o.dropLineFeeds && !(o.reducePairs && lineFeeds > 1)) out += '\n';
    } else if (!o.replaceControls) {
      out += static_cast<char>(b);
    } else if (o.replacementCode == 13) {
      ++returns;
      ++lineFeeds;
      if (!o.reducePairs || returns == 1) out += "\r\n";
    } else if (o.replacementCode != 0) {
      out += static_cast<char>(o.replacementCode);
    }
  }
  return out + "\r\n";
}

// The extractor's copy: each byte's text, then the word and the separator,
// kept whole.
inline std::string ExtractedByTheRules(std::string_view original, const cleaning::ReadableTextOptions& o) {
  const auto minimum = static_cast<std::size_t>(o.minimumWordLength - '0');
  std::string out;
  std::string word;
  std::string separator;
  const auto separatorText = [&] { return o.oneBlankBetweenWords || separator.empty() ? std::string(" ") : separator; };
  for (const char ch : original) {
    int c = static_cast<unsigned char>(ch);
    if (o.wordStarToAscii) c %= 128;
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool sign = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c == 123 || c == 125;
    const bool special = (c >= 128 && c <= 168) || c == 225;
    const std::string byte(1, static_cast<char>(c));
    std::string t;
    if (c == 26) {
      t = o.dropEndOfFile ? "" : o.endOfFileToLineEnd ? "\r\n" : byte;
    } else if (c == 10 || c == 13) {
      t = o.retainLineEnds ? byte : "";
    } else if (c == ' ' || c == '-' || c == '(' || c == ')' || letterOrDigit) {
      t = byte;
    } else if (sign) {
      t = o.acceptSigns ? byte : "";
    } else if (special) {
      t = o.acceptSpecial ? byte : "";
    }
    if (!t.empty() && t != " ") {
      word += t;
    } else if (word.size() >= minimum) {
      out += separatorText() + word;
      word.clear();
      separator = t;
    } else if (!word.empty()) {
      word.clear();
      separator = t;
    } else {
      separator += t;
    }
  }
  if (word.size() >= minimum) out += separatorText() + word + "\r\n";
  return out;
}

// An answer to an offered part of the equal-length replacer, and the
// answer for the n-th part offered (from 0).
struct PartReply {
  cleaning::PartAnswer answer;
  std::string typed;
};
using PartReplies = std::function<PartReply(std::size_t n)>;

// The parts offered, with whether each was the first of its run, where
// each begins and its line.
struct OfferedParts {
  std::vector<std::string> parts;
  std::vector<bool> firsts;
  std::vector<std::uint64_t> offsets;
  std::vector<std::int64_t> lines;
};

// The replacer's copy: a run collected whole, then offered in parts of 80
// until the answer "stop".
inline std::string PatchedByTheRules(std::string_view original, const PartReplies& replies, OfferedParts& offered) {
  std::string out;
  std::string run;
  bool stopped = false;
  std::int64_t line = 1;  // of the run
  const auto finish = [&] {
    if (run.size() < 3 || stopped) {
      out += run;
    } else {
      for (std::size_t at = 0; at < run.size(); at += cleaning::kPartLength) {
        const std::string part = run.substr(at, cleaning::kPartLength);
        if (stopped) {
          out += part;
          continue;
        }
        offered.parts.push_back(part);
        offered.firsts.push_back(at == 0);
        offered.offsets.push_back(out.size());
        offered.lines.push_back(line);
        const PartReply reply = replies(offered.parts.size() - 1);
        if (reply.answer == cleaning::PartAnswer::kStop) stopped = true;
        out +=
            reply.answer == cleaning::PartAnswer::kReplace ? cleaning::FitReplacement(reply.typed, part.size()) : part;
      }
    }
    run.clear();
  };
  for (const char c : original) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 122) {
      run += c;
    } else {
      finish();
      out += c;
      if (code == 13) ++line;
    }
  }
  finish();
  return out;
}

// The limiter's copy, one byte at a time.
inline std::string LimitedByTheRules(std::string_view original, const cleaning::RunLimitOptions& o) {
  std::string out;
  int previous = -1;
  long run = 0;
  long removals = 0;
  for (const char c : original) {
    const auto b = static_cast<unsigned char>(c);
    bool removed = false;
    if (b == previous) {
      ++run;
      if (o.allCharacters) {
        removed = run > o.maximumRun;
      } else if (b == o.limitedCode && run > o.maximumRun) {
        removed = true;
        ++removals;
      }
      if (!removed && b == ' ' && o.oneBlank) removed = true;
    } else {
      run = 1;
      removals = 0;
    }
    if (!removed) {
      previous = b;
      out += b == 26 && o.endOfFileToLineEnd ? std::string("\r\n") : std::string(1, c);
    }
    if (removed && removals == 1 && o.markCode > 0) out += static_cast<char>(o.markCode);
  }
  return out + "\x1A";
}

}  // namespace lineforge::testing
