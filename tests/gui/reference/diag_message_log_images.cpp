// The diagnostics message log page's reference images.
