// The diagnostics valve test page's reference images.
