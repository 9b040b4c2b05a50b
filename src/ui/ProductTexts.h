#pragma once

// Texts that name the product.
inline constexpr const wchar_t* kProductTitle = L"Tarnwell DBF Repair(Demo) v3.0";
inline constexpr const wchar_t* kProductName = L"Tarnwell DBF Repair";
