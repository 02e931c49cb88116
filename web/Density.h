#pragma once

// Device pixels to the CSS pixel of the page's canvas: 1 or more.
float Density();
