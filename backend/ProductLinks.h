// The three base addresses of the product links. Every link's source text is
// one of these followed by a product path; the translations under ":/loc"
// map each source text to its per-locale address. resources/loc/make_ts.py
// reads these lines to write those translations: keep the one-line form.
#pragma once

namespace Ostrane::Links
{
// The product web site's redirect address (links 0 to 8).
inline constexpr const char k_webRedirectBase[] = "https://launcher.tavrenik.example";
// The version server (link 9: the video-driver rules file).
inline constexpr const char k_versionServerBase[] = "https://update.tavrenik.example";
// The support server (link 10: the support site index).
inline constexpr const char k_supportServerBase[] = "https://support.tavrenik.example";
} // namespace Ostrane::Links
